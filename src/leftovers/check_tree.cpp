/*
 * Keeps a tri-state check tree in a flat vector: each node stores its parent's index and its
 * children's indexes. Toggle flips one node, pushes the new state down its whole subtree, then
 * recomputes each ancestor. It returns the indexes whose state actually changed. Locked nodes
 * never change state and are left out of their parents' sums.
 */
#include "leftovers/check_tree.h"

#include <algorithm>

namespace tavik {

// `parent` must be negative, for a root, or the index of a node already added.
int TCheckTree::Add(int parent, bool locked) {
  nodes_.push_back(Node{parent, {}, kUnchecked, locked});
  const int index = int(nodes_.size()) - 1;
  if (parent >= 0) nodes_[size_t(parent)].children.push_back(index);
  return index;
}

void TCheckTree::Set(int node, int state, std::vector<int>& changed) {
  // Locked nodes and unchanged states are not recorded, so `changed` lists only real changes.
  if (nodes_[size_t(node)].locked || nodes_[size_t(node)].state == state) return;
  nodes_[size_t(node)].state = state;
  changed.push_back(node);
}

std::vector<int> TCheckTree::Toggle(int node) {
  std::vector<int> changed;
  if (node < 0 || node >= Count() || Locked(node)) return changed;
  // A partly checked node becomes checked.
  const int state = State(node) == kUnchecked ? kChecked : kUnchecked;
  Set(node, state, changed);
  // Downward: the whole subtree.
  std::vector<int> pending = Children(node);
  // An explicit stack instead of recursion, so deep trees do not grow the call stack.
  while (!pending.empty()) {
    const int below = pending.back();
    pending.pop_back();
    Set(below, state, changed);
    pending.insert(pending.end(), Children(below).begin(), Children(below).end());
  }
  // Upward, one parent at a time.
  for (int child = node, parent = Parent(node); parent >= 0; child = parent, parent = Parent(parent)) {
    const int childState = State(child);
    std::vector<int> siblings;
    for (int sibling : Children(parent))
      if (!Locked(sibling)) siblings.push_back(sibling);
    // When the only unlocked child is this one, the parent copies its state, partly checked
    // included.
    if (siblings.size() == 1) {
      Set(parent, childState, changed);
    } else if (State(parent) != childState) {
      // Example: a parent with checked children A and B. Unchecking A leaves B different, so the
      // parent becomes partly checked.
      const bool mixed =
          childState == kPartlyChecked ||
          std::any_of(siblings.begin(), siblings.end(),
                      [&](int sibling) { return State(sibling) != childState; });
      Set(parent, mixed ? int(kPartlyChecked) : childState, changed);
    }
  }
  return changed;
}

void TCheckTree::SetAll(int state) {
  // Reports no changes and recomputes no parents.
  for (Node& node : nodes_)
    if (!node.locked) node.state = state;
}

bool TCheckTree::AnyChecked() const {
  return std::any_of(nodes_.begin(), nodes_.end(),
                     [](const Node& node) { return !node.locked && node.state != kUnchecked; });
}

}  // namespace tavik
