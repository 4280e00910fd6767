#pragma once

// The platform's end of the program, asked for by F4: on a desktop the process exits with status 0
// (pending standard output flushed); in a browser the frames stop and the last picture stays.
void quitProgram();
