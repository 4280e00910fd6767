#include "start_up.h"

#include "camera.h"
#include "demo_state.h"

void setUpStartState() {
  // Figures: their starting rates (at rest), the figure model, then every figure in its starting
  // pose with the momenta of those rates; the drives off.
  for (FigureState& rates : initialJointRates) {
    for (int k = 0; k < jointCount; ++k) {
      rates[k] = 0.0;
    }
  }
  buildFigureModel(figureModel, demoParameters());
  startCrowd(crowd, figureModel, initialJointRates);

  // Camera on its circle about the vertical axis.
  camera = startCamera();
}
