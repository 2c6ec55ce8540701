#pragma once
// One-time repairs of stored data, run when the carrying object starts.
// FixIssue011 drops the saved board when the unlocked position is one of
// the two levels whose records changed under it, once per installation
// (plain "issue_011_fixed" = 1 afterwards).

#include "engine/Behaviour.h"

class FixIssues : public engine::Behaviour {
public:
    void Start() override { FixIssue011(); }
    static void FixIssue011();
};
