// The check boxes of the leftover tree: three states per node (1 unchecked, 2 checked, 3 partly
// checked) and how a click on one box spreads to the nodes below and above it.
//
// A click turns an unchecked node checked and a checked or partly checked node unchecked; every
// node below it takes its new state; then, from the node upward, a parent with one child takes
// that child's state, and a parent whose state differs from the child's becomes partly checked
// when the child is partly checked or any of its children differs from the child, and takes the
// child's state when all its children agree.
//
// A locked node (what the safety gate kept) has no box: it is never checked, a click on it or on
// a node above it leaves it alone, Select All passes it by, and its parent's state is made from
// its other children only.
#pragma once

#include <cstddef>
#include <vector>

namespace tavik {

enum TCheckState : int { kUnchecked = 1, kChecked = 2, kPartlyChecked = 3 };

class TCheckTree {
 public:
  // Adds a node under `parent` (-1: a top-level node), unchecked; its index.
  int Add(int parent, bool locked = false);
  void Clear() { nodes_.clear(); }

  int Count() const { return int(nodes_.size()); }
  int Parent(int node) const { return nodes_[std::size_t(node)].parent; }
  const std::vector<int>& Children(int node) const { return nodes_[std::size_t(node)].children; }
  int State(int node) const { return nodes_[std::size_t(node)].state; }
  bool Locked(int node) const { return nodes_[std::size_t(node)].locked; }

  // A click on the node's box; the indexes of the nodes whose state changed, in no order.
  std::vector<int> Toggle(int node);
  // Every node in `state` (Select All, Deselect All).
  void SetAll(int state);
  // Whether some node is not unchecked.
  bool AnyChecked() const;

 private:
  struct Node {
    int parent = -1;
    std::vector<int> children;
    int state = kUnchecked;
    bool locked = false;
  };
  void Set(int node, int state, std::vector<int>& changed);

  std::vector<Node> nodes_;
};

}  // namespace tavik
