/*
 * Rewrites corners into the packed form, stopping at the first s or t that is not exactly 0 or 1,
 * and folds s, t and the flags into one integer.
 */
#include "packed_corners.h"

namespace {

bool packCoordinate(std::int32_t& out, float c) {
  // -0.0f equals 0.0f and packs as 0.
  if (c != 0.0f && c != 1.0f) return false;
  out = c == 0.0f ? 0 : 1;
  return true;
}

}  // namespace

bool packCorners(PackedCorner* out, const LayerVertex* corners, int count) {
  for (int k = 0; k < count; ++k) {
    const LayerVertex& v = corners[k];
    PackedCorner& p = out[k];
    std::int32_t s = 0, t = 0;
    if (!packCoordinate(s, v.s) || !packCoordinate(t, v.t)) return false;
    p.x = v.x;
    p.y = v.y;
    p.z = v.z;
    p.corner = s | t << 1 | v.flags << 2;
  }
  return true;
}
