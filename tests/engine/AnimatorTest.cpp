// Animator states, clip lengths, triggers and boolean transitions.
#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

struct AnimatorTest : ::testing::Test {
    Harness h;
    Node* n = h.engine().CreateNode("n");
    Animator* anim = n->AddComponent<Animator>();
    void SetUp() override {
        anim->AddState({"Pop", 0.5f, false, "", [](Node& node, float t) {
                            node.SetLocalScale({1 + t, 1 + t, 1});
                        }});
        anim->AddState(
            {"Spin", 1.0f, true, "", [](Node& node, float t) { node.SetLocalRotation(t); }});
        anim->AddState({"Shown", 0, false, "", nullptr});
        anim->AddTrigger("pop", "Pop");
        anim->AddTrigger("spin", "Spin", "Idle");  // only from Idle
        anim->AddBoolTransition("show", true, "Shown");
        anim->AddBoolTransition("show", false, "Idle");
    }
};

TEST_F(AnimatorTest, ATriggeredClipPlaysItsLengthThenReturnsToIdle) {
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_FLOAT_EQ(anim->ClipLength("Pop"), 0.5f);
    anim->SetTrigger("pop");
    EXPECT_EQ(anim->currentState(), "Pop");
    h.Step(1, 0.25);  // Start runs first, then the first update advances
    EXPECT_FLOAT_EQ(n->LocalScale().x, 1.5f);
    h.Step(1, 0.25);
    EXPECT_FLOAT_EQ(n->LocalScale().x, 2.0f);  // the last pose is applied before leaving
    EXPECT_EQ(anim->currentState(), "Idle");
}

TEST_F(AnimatorTest, TriggersWaitForAMatchingStateAndLoopsWrap) {
    anim->SetTrigger("pop");
    anim->SetTrigger("spin");  // not allowed from Pop: stays set
    EXPECT_EQ(anim->currentState(), "Pop");
    h.Step(1, 0.5);
    EXPECT_EQ(anim->currentState(), "Spin");  // taken as soon as Pop returned to Idle
    h.Step(1, 1.25);
    EXPECT_NEAR(n->LocalRotation(), 0.25f, 1e-5);
    EXPECT_EQ(anim->currentState(), "Spin");
}

TEST_F(AnimatorTest, BooleansSwitchOnChangeOnly) {
    anim->SetBool("show", true);
    EXPECT_EQ(anim->currentState(), "Shown");
    anim->Play("Pop");
    anim->SetBool("show", true);  // unchanged: no transition
    EXPECT_EQ(anim->currentState(), "Pop");
    anim->SetBool("show", false);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_FALSE(anim->GetBool("show"));
}

}  // namespace
