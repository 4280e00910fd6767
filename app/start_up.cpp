#include "start_up.h"

#include "camera.h"
#include "crowd.h"

void setUpStartState() {
  // Figures: starting angles and rates, the figure model, every figure's momenta.
  setUpCrowd();

  // Camera on its circle about the vertical axis.
  camera = startCamera();
}
