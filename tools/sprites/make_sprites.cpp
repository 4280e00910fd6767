// Draws the fourteen body-part pictures and writes them as TGA files into the given folder.

#include <cstdio>
#include <string>

#include "options.h"
#include "sprite_art.h"

namespace {

// Folder indexes options.text by its position in spritesOptions, so the two must stay in the same
// order.
enum SpritesOption { Folder };

// DIR is not required and defaults to ".", so with no argument the pictures go into the current
// folder.
const OptionSpec spritesOptions[] = {
    {"DIR", ValueKind::Text, "DIR", 0, 0, nullptr, ".", 0, false, "existing folder to write into"},
};

const ToolSpec spritesTool = {
    "papercrowd-sprites",
    "Draws the fourteen body-part pictures of the demo in code and writes them as TGA files\n"
    "(32 bits, alpha cut-outs), torso.tga to head2.tga; the build runs it into its own folder.",
    "the fourteen files DIR/torso.tga ... DIR/head2.tga; nothing on standard output",
    spritesOptions, countOf(spritesOptions)};

}  // namespace

int main(int argc, char** argv) {
  OptionValues options;
  const OptionsOutcome outcome = readOptions(options, spritesTool, argc, argv);
  // Any outcome other than Run, such as --help or a bad option, ends the tool before anything is
  // drawn.
  if (outcome != OptionsOutcome::Run) return exitStatus(outcome);
  std::string failed;
  // On a false return, failed holds the file that could not be written.
  if (!writeSpriteFiles(options.text[Folder], failed)) {
    std::fprintf(stderr, "papercrowd-sprites: cannot write %s\n", failed.c_str());
    return 1;
  }
  return 0;
}
