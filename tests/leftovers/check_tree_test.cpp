#include "leftovers/check_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace tavik {
namespace {

// Acme Tool(5 Items): Registry(1 Item) with one key, File(4 Items) with four files.
struct Acme {
  TCheckTree tree;
  int program, registry, key, files, file[4];
  Acme() {
    program = tree.Add(-1);
    registry = tree.Add(program);
    key = tree.Add(registry);
    files = tree.Add(program);
    for (int& f : file) f = tree.Add(files);
  }
  std::string States() const {
    std::string text;
    for (int node = 0; node < tree.Count(); ++node) text += char('0' + tree.State(node));
    return text;
  }
};

TEST(CheckTree, BranchesAndItemsSpreadTheirState) {
  Acme acme;
  EXPECT_EQ(acme.States(), "11111111");
  EXPECT_FALSE(acme.tree.AnyChecked());

  // Checking a branch checks its items; the program is partly checked beside the other branch.
  acme.tree.Toggle(acme.files);
  EXPECT_EQ(acme.States(), "31122222");
  EXPECT_TRUE(acme.tree.AnyChecked());

  // Unchecking one item: the branch and the program are partly checked.
  acme.tree.Toggle(acme.file[2]);
  EXPECT_EQ(acme.States(), "31132212");
  // Unchecking the others one by one: the last one makes both unchecked.
  acme.tree.Toggle(acme.file[0]);
  acme.tree.Toggle(acme.file[1]);
  EXPECT_EQ(acme.States(), "31131112");
  acme.tree.Toggle(acme.file[3]);
  EXPECT_EQ(acme.States(), "11111111");
  EXPECT_FALSE(acme.tree.AnyChecked());
}

TEST(CheckTree, KeptNodesAreNeverChecked) {
  // Acme Tool: File(1 Item) and Kept(2 Items), both kept items locked like their branch.
  TCheckTree tree;
  const int program = tree.Add(-1);
  const int files = tree.Add(program);
  const int file = tree.Add(files);
  const int kept = tree.Add(program, true);
  const int keptItem = tree.Add(kept, true);
  tree.Add(kept, true);
  auto states = [&] {
    std::string text;
    for (int node = 0; node < tree.Count(); ++node) text += char('0' + tree.State(node));
    return text;
  };
  // The program and its one unlocked branch agree, whatever the kept branch holds.
  tree.Toggle(file);
  EXPECT_EQ(states(), "222111");
  tree.Toggle(program);
  EXPECT_EQ(states(), "111111");
  tree.Toggle(program);
  EXPECT_EQ(states(), "222111");
  EXPECT_TRUE(tree.Toggle(keptItem).empty());
  EXPECT_TRUE(tree.Toggle(kept).empty());
  tree.SetAll(kChecked);
  EXPECT_EQ(states(), "222111");
  tree.SetAll(kUnchecked);
  EXPECT_FALSE(tree.AnyChecked());
  EXPECT_TRUE(tree.Locked(keptItem));
}

TEST(CheckTree, OnlyChildrenAndWholeTrees) {
  Acme acme;
  // The registry branch has one item: checking the item checks the branch too.
  acme.tree.Toggle(acme.key);
  EXPECT_EQ(acme.States(), "32211111");
  // A click on a partly checked node unchecks it and everything below; one more checks all.
  acme.tree.Toggle(acme.program);
  EXPECT_EQ(acme.States(), "11111111");
  acme.tree.Toggle(acme.program);
  EXPECT_EQ(acme.States(), "22222222");
  acme.tree.Toggle(acme.file[0]);
  EXPECT_EQ(acme.States(), "32231222");
  acme.tree.Toggle(acme.program);
  EXPECT_EQ(acme.States(), "11111111");
  // Select All and Deselect All.
  acme.tree.SetAll(kChecked);
  EXPECT_EQ(acme.States(), "22222222");
  acme.tree.SetAll(kUnchecked);
  EXPECT_FALSE(acme.tree.AnyChecked());
  // Out-of-range nodes change nothing.
  EXPECT_TRUE(acme.tree.Toggle(-1).empty());
  EXPECT_TRUE(acme.tree.Toggle(99).empty());
}

TEST(CheckTree, TwoProgramsStayApart) {
  TCheckTree tree;
  const int first = tree.Add(-1), firstFiles = tree.Add(first), a = tree.Add(firstFiles);
  const int second = tree.Add(-1), secondFiles = tree.Add(second), b = tree.Add(secondFiles);
  (void)a;
  const auto changed = tree.Toggle(b);
  EXPECT_EQ(tree.State(second), kChecked);
  EXPECT_EQ(tree.State(secondFiles), kChecked);
  EXPECT_EQ(tree.State(first), kUnchecked);
  EXPECT_EQ(changed.size(), 3u);
}

}  // namespace
}  // namespace tavik
