#include "page_loop.h"

#include "crowd.h"
#include "demo_session.h"
#include "figure_energy.h"
#include "gl_layer.h"
#include "page_state.h"

PageState& pageOf(DemoSession& session) { return *session.page; }

PlotSettings currentPlotSettings(const DemoSession& session) {
  return {session.crowd.limbDriveMode, session.crowd.torsoDriveMode, session.page->lab};
}

void recordSample(DemoSession& session) {
  PageState& page = pageOf(session);
  const Crowd& crowd = session.crowd;
  page.simulatedTime += 2 * crowd.timeStep;
  FigureSample sample;
  const int record = page.history.record;
  sample.tick = session.tickCount;
  sample.time = page.simulatedTime;
  sample.angles = crowd.jointAngles[record];
  sample.momenta = crowd.jointMomenta[record];
  figureEnergy(crowd.model, page.energyWorkspace, sample.kinetic, sample.potential, sample.momenta,
               sample.angles);
  appendSample(page.history, sample, currentPlotSettings(session));
}

void beforePageFigure(void* context, int record) {
  DemoSession& session = *static_cast<DemoSession*>(context);
  PageState& page = pageOf(session);
  // Each figure's quads carry the mark, or not, as the renderer starts on it.
  glLayer.marking = record == page.markedFigure;
  noteFigureDrawn(page.picks, glLayer, record, session.crowd.jointAngles[record][Torso]);
}
