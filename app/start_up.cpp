#include "start_up.h"

#include "camera.h"
#include "demo_session.h"

void setUpStartState(DemoSession& session) {
  // Figures: their starting rates (at rest), the figure model, then every figure in its starting
  // pose with the momenta of those rates; the drives off.
  for (FigureState& rates : session.initialJointRates) {
    for (int k = 0; k < jointCount; ++k) {
      rates[k] = 0.0;
    }
  }
  buildFigureModel(session.figureModel, demoParameters());
  startCrowd(session.crowd, session.figureModel, session.initialJointRates);

  // Camera on its circle about the vertical axis.
  session.camera = startCamera();
}
