#pragma once

#include <array>
#include <type_traits>
#include <utility>

#include "joint_id.h"

// The figure's tree at compile time, from the limb table: the model's parents and child lists
// come from the same table, so passes unrolled over these visit the bodies in the model's order.

constexpr int treeRoot = -1;  // the parent of the Torso: the fixed base

struct FigureTree {
  int parent[jointCount];
  int children[jointCount][limbCount];  // in the order of the limb table
  int childCount[jointCount];
  int inward[jointCount];  // leaves first, each body after all its children
};

constexpr FigureTree makeFigureTree() {
  FigureTree tree{};
  tree.parent[Torso] = treeRoot;
  int n = 0;
  for (const Limb& limb : limbs) {
    tree.parent[limb.upper] = Torso;
    tree.parent[limb.lower] = limb.upper;
    tree.parent[limb.end] = limb.lower;
    tree.children[limb.lower][tree.childCount[limb.lower]++] = limb.end;
    tree.children[limb.upper][tree.childCount[limb.upper]++] = limb.lower;
    tree.children[Torso][tree.childCount[Torso]++] = limb.upper;
    // Every limb from its end inwards, in the order of the limb table, then the Torso.
    tree.inward[n++] = limb.end;
    tree.inward[n++] = limb.lower;
    tree.inward[n++] = limb.upper;
  }
  tree.inward[n] = Torso;
  return tree;
}
constexpr FigureTree figureTree = makeFigureTree();

// A body's id as a type, so that a pass's body function sees its parent and children as
// constants and the compiler lays the whole pass out without loops or lookups.
template <int K>
using Body = std::integral_constant<int, K>;

template <typename Visit, int... K>
inline void visitInOrder(Visit& visit, std::integer_sequence<int, K...>) {
  (visit(Body<K>{}), ...);
}

template <typename Visit, int... I>
inline void visitInward(Visit& visit, std::integer_sequence<int, I...>) {
  (visit(Body<figureTree.inward[I]>{}), ...);
}

// Parents first: every body after its parent (ids increase outwards).
template <typename Visit>
inline void forEachOutward(Visit visit) {
  visitInOrder(visit, std::make_integer_sequence<int, jointCount>{});
}

// Leaves first: every body after all its children.
template <typename Visit>
inline void forEachInward(Visit visit) {
  visitInward(visit, std::make_integer_sequence<int, jointCount>{});
}

// Every child of body K, in list order.
template <int K, typename Visit, int... E>
inline void visitChildren(Visit& visit, std::integer_sequence<int, E...>) {
  (visit(Body<figureTree.children[K][E]>{}), ...);
}
template <int K, typename Visit>
inline void forEachChild(Body<K>, Visit visit) {
  visitChildren<K>(visit, std::make_integer_sequence<int, figureTree.childCount[K]>{});
}
