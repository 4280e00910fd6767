/*
 * Publishes where each member sits in every struct the page reads or writes, so the page can find
 * fields by name. Each struct gets a constexpr FieldLayout table built with VIEW_FIELD.
 * Compile-time checks compare each table's bytes against the struct's size. layout pairs each
 * table with the struct's name and size, and all of them are gathered into one ViewLayouts that
 * viewLayouts returns.
 */
#include "page_views.h"

#include "camera.h"
#include "frame_cost.h"
#include "lab_controls.h"
#include "lab_settings.h"

// LabControl and SchemeChoice are given the rows kind, for the controls and schemes arrays that
// LabControls holds and controlsFields describes.
template <>
struct FieldKind<LabControl> : RowsKind<LabControl> {};
template <>
struct FieldKind<SchemeChoice> : RowsKind<SchemeChoice> {};

namespace {

// Each table names every member of its struct once; the size checks below catch a member left out.
constexpr FieldLayout panelFields[] = {
    VIEW_FIELD(PanelView, tick),           VIEW_FIELD(PanelView, secondsPerTick),
    VIEW_FIELD(PanelView, paused),         VIEW_FIELD(PanelView, limbMode),
    VIEW_FIELD(PanelView, torsoMode),      VIEW_FIELD(PanelView, mouseLook),
    VIEW_FIELD(PanelView, ended),          VIEW_FIELD(PanelView, contextLost),
    VIEW_FIELD(PanelView, figuresBlownUp), VIEW_FIELD(PanelView, energyRecord),
    VIEW_FIELD(PanelView, energyCount),    VIEW_FIELD(PanelView, markCount),
    VIEW_FIELD(PanelView, markedFigure),   VIEW_FIELD(PanelView, historyLength)};
// The two joint arrays are one field each, not jointCount fields.
constexpr FieldLayout figureFields[] = {VIEW_FIELD(FigureView, angles),
                                        VIEW_FIELD(FigureView, momenta)};
constexpr FieldLayout pushFields[] = {VIEW_FIELD(PushView, fromX), VIEW_FIELD(PushView, fromY),
                                      VIEW_FIELD(PushView, work), VIEW_FIELD(PushView, held),
                                      VIEW_FIELD(PushView, record)};
constexpr FieldLayout sampleFields[] = {
    VIEW_FIELD(SampleView, tick),    VIEW_FIELD(SampleView, time),
    VIEW_FIELD(SampleView, angles),  VIEW_FIELD(SampleView, momenta),
    VIEW_FIELD(SampleView, kinetic), VIEW_FIELD(SampleView, potential)};
constexpr FieldLayout markFields[] = {
    VIEW_FIELD(MarkView, tick),        VIEW_FIELD(MarkView, timeStep),
    VIEW_FIELD(MarkView, gravity),     VIEW_FIELD(MarkView, gainScale),
    VIEW_FIELD(MarkView, driveTorque), VIEW_FIELD(MarkView, limbMode),
    VIEW_FIELD(MarkView, torsoMode),   VIEW_FIELD(MarkView, scheme),
    VIEW_FIELD(MarkView, changed),     VIEW_FIELD(MarkView, drivesChanged),
    VIEW_FIELD(MarkView, labChanged)};
// lowest and highest are arrays of energySeriesCount entries, each described as a single field.
constexpr FieldLayout plotFields[] = {
    VIEW_FIELD(PlotView, rangeLow),  VIEW_FIELD(PlotView, rangeHigh),
    VIEW_FIELD(PlotView, firstTick), VIEW_FIELD(PlotView, windowTicks),
    VIEW_FIELD(PlotView, columns),   VIEW_FIELD(PlotView, lowest),
    VIEW_FIELD(PlotView, highest),   VIEW_FIELD(PlotView, seriesCount)};
constexpr FieldLayout cameraFields[] = {VIEW_FIELD(Camera, x), VIEW_FIELD(Camera, y),
                                        VIEW_FIELD(Camera, z), VIEW_FIELD(Camera, yaw),
                                        VIEW_FIELD(Camera, pitch)};
// LabSettings is not checked by describesAll: its layout has padding, which the assertion after
// the others allows for.
constexpr FieldLayout labFields[] = {
    VIEW_FIELD(LabSettings, scheme), VIEW_FIELD(LabSettings, timeStep),
    VIEW_FIELD(LabSettings, gravity), VIEW_FIELD(LabSettings, gainScale),
    VIEW_FIELD(LabSettings, driveTorque)};
// unused is listed too, so the described bytes reach sizeof(LabControl).
constexpr FieldLayout controlFields[] = {
    VIEW_FIELD(LabControl, name),      VIEW_FIELD(LabControl, oldName),
    VIEW_FIELD(LabControl, field),     VIEW_FIELD(LabControl, label),
    VIEW_FIELD(LabControl, unit),      VIEW_FIELD(LabControl, prefix),
    VIEW_FIELD(LabControl, words),     VIEW_FIELD(LabControl, doc),
    VIEW_FIELD(LabControl, low),       VIEW_FIELD(LabControl, high),
    VIEW_FIELD(LabControl, demo),      VIEW_FIELD(LabControl, sliderStep),
    VIEW_FIELD(LabControl, digits),    VIEW_FIELD(LabControl, wordDigits),
    VIEW_FIELD(LabControl, changeBit), VIEW_FIELD(LabControl, unused)};
constexpr FieldLayout schemeFields[] = {VIEW_FIELD(SchemeChoice, name),
                                        VIEW_FIELD(SchemeChoice, doc)};
constexpr FieldLayout controlsFields[] = {
    VIEW_FIELD(LabControls, controls),       VIEW_FIELD(LabControls, schemes),
    VIEW_FIELD(LabControls, schemeKey),      VIEW_FIELD(LabControls, limbKey),
    VIEW_FIELD(LabControls, torsoKey),       VIEW_FIELD(LabControls, recordKey),
    VIEW_FIELD(LabControls, controlCount),   VIEW_FIELD(LabControls, schemeCount),
    VIEW_FIELD(LabControls, schemeChangeBit)};
constexpr FieldLayout frameCostFields[] = {
    VIEW_FIELD(FrameCost, frames),  VIEW_FIELD(FrameCost, panelShown),
    VIEW_FIELD(FrameCost, ticksMs), VIEW_FIELD(FrameCost, drawingMs),
    VIEW_FIELD(FrameCost, panelMs), VIEW_FIELD(FrameCost, totalMs)};

// n, the number of fields, comes from the array's type, and the size from sizeof(View), as the
// page needs both to read a struct.
template <typename View, int n>
constexpr ViewLayout layout(const char* name, const FieldLayout (&fields)[n]) {
  return {name, fields, n, static_cast<std::int32_t>(sizeof(View))};
}

// The structs of the page's own, and those it reads as the program keeps them, are described
// field for field: a member left out of a table shows here.
template <typename View, int n>
constexpr bool describesAll(const FieldLayout (&fields)[n]) {
  // The described fields' bytes equal the struct's size only when no member is missing and there
  // is no padding. For example, PanelView has 2 doubles (16) and 12 int32 (48), which makes 64.
  return fieldBytes(fields, n) == static_cast<int>(sizeof(View));
}
static_assert(describesAll<PanelView>(panelFields), "PanelView has a field not described");
static_assert(describesAll<FigureView>(figureFields), "FigureView has a field not described");
// PushView: 3 doubles (24) and 2 int32 (8) make 32.
static_assert(describesAll<PushView>(pushFields), "PushView has a field not described");
static_assert(describesAll<SampleView>(sampleFields), "SampleView has a field not described");
// MarkView: 5 doubles (40) and 6 int32 (24) make 64.
static_assert(describesAll<MarkView>(markFields), "MarkView has a field not described");
static_assert(describesAll<PlotView>(plotFields), "PlotView has a field not described");
static_assert(describesAll<Camera>(cameraFields), "Camera has a field not described");
static_assert(describesAll<LabControl>(controlFields), "LabControl has a field not described");
static_assert(describesAll<SchemeChoice>(schemeFields), "SchemeChoice has a field not described");
static_assert(describesAll<FrameCost>(frameCostFields), "FrameCost has a field not described");
// LabSettings: its scheme is followed by 4 bytes of padding before the doubles.
static_assert(fieldBytes(labFields, 5) + 4 == static_cast<int>(sizeof(LabSettings)),
              "LabSettings has a field not described");

// Each entry holds the struct's name as the page asks for it, its field table, and its size in
// bytes.
constexpr ViewLayout layouts[] = {
    layout<PanelView>("PanelView", panelFields),
    layout<FigureView>("FigureView", figureFields),
    layout<SampleView>("SampleView", sampleFields),
    layout<PushView>("PushView", pushFields),
    layout<MarkView>("MarkView", markFields),
    layout<PlotView>("PlotView", plotFields),
    layout<Camera>("Camera", cameraFields),
    layout<LabSettings>("LabSettings", labFields),
    layout<LabControl>("LabControl", controlFields),
    layout<SchemeChoice>("SchemeChoice", schemeFields),
    layout<LabControls>("LabControls", controlsFields),
    layout<FrameCost>("FrameCost", frameCostFields),
};
// count is taken from the array, 12 entries, so a struct added above is counted without further
// change.
constexpr ViewLayouts allLayouts = {layouts,
                                    static_cast<std::int32_t>(sizeof layouts / sizeof layouts[0])};

}  // namespace

// Returns the one constant table, so each call gives the same entries.
const ViewLayouts& viewLayouts() { return allLayouts; }
