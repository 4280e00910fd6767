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
  // The work of the push the tick just stepped with: F . v of its point as the tick began, over
  // the tick's two steps.
  const PushSpring& push = page.push;
  if (push.applied.applied && push.record == record) {
    page.history.pushWork += pushPower(push) * 2 * crowd.timeStep;
  }
  sample.work = page.history.pushWork;
  appendSample(page.history, sample, currentPlotSettings(session));
}

void setNextPush(DemoSession& session) {
  PageState& page = pageOf(session);
  PushSpring& push = page.push;
  if (!push.held && push.kickLeft == 0 && !push.applied.applied) return;
  Crowd& crowd = session.crowd;
  const int r = push.record;
  // The sphere turns under a still pointer: the pointer is found on the figure's plane again as
  // it was last drawn; where it is not, the spring pulls to where it was.
  if (push.held) {
    pictureToPlane(push.target, page.picks, r, page.pushPointer[0], page.pushPointer[1]);
  }
  updatePush(push, crowd.model, crowd.jointAngles[r], crowd.jointMomenta[r]);
  crowd.forces[r] = push.applied;
}

void beforePageFigure(void* context, int record) {
  DemoSession& session = *static_cast<DemoSession*>(context);
  PageState& page = pageOf(session);
  // Each figure's quads carry the mark, or not, as the renderer starts on it.
  glLayer.marking = record == page.markedFigure;
  noteFigureDrawn(page.picks, glLayer, record, session.crowd.jointAngles[record][Torso]);
}
