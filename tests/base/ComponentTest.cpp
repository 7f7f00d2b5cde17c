/*
 * Checks, through a log of destructor calls, that a component frees what it owns and that one
 * deleted early leaves its owner.
 */
#include "base/Classes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Probe : tv::TComponent {
    Probe(tv::TComponent* owner, std::vector<int>& log, int id)
        : TComponent(owner), Log(log), Id(id) {}
    ~Probe() override { Log.push_back(Id); }
    std::vector<int>& Log;
    int Id;
};

TEST(Component, OwnerDestroysOwnedNewestFirst) {
    std::vector<int> log;
    auto* root = new Probe(nullptr, log, 0);
    new Probe(root, log, 1);
    auto* two = new Probe(root, log, 2);
    new Probe(two, log, 3);
    EXPECT_EQ(root->ComponentCount(), 2);
    // Root logs 0 and then frees its newest, 2, which logs and frees 3 before 1 has its turn.
    delete root;
    // A derived destructor's body runs before the base frees the owned components.
    EXPECT_EQ(log, (std::vector<int>{0, 2, 3, 1}));
}

TEST(Component, DestroyedFirstLeavesItsOwner) {
    // Declared before root, so it still exists when root's destructor writes to it at the end.
    std::vector<int> log;
    Probe root(nullptr, log, 0);
    auto* child = new Probe(&root, log, 1);
    delete child;
    EXPECT_EQ(root.ComponentCount(), 0);
    EXPECT_EQ(log, std::vector<int>{1});
}

} // namespace
