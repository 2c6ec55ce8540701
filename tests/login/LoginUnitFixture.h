#pragma once
// The fixture of the login tests that script the account service: every
// form post is recorded by a web-client double and answered by the test.

#include "tests/login/LoginTestSupport.h"
#include "tests/support/FakeWebClient.h"

namespace login_test {

class LoginUnit : public ::testing::Test {
protected:
    static constexpr const char* kBase = "http://account.test";

    void SetUp() override {
        engine::PlayerPrefs::DeleteAll();
        rig.SetUp(h);
        engine::PlayerPrefs::SetString(TarnPassLogin::PREF_BASE_URL, kBase);
    }
    void TearDown() override {
        rig.TearDown();
        engine::PlayerPrefs::DeleteAll();
    }

    size_t Sent() const { return web.started.size(); }
    testing_support::FakeWebRequest& Request(size_t i) { return *web.started.at(i); }
    // Answers request `i` and runs the frame that hands the reply over.
    void Reply(size_t i, const std::string& body) {
        Request(i).Succeed(body);
        h.Step();
    }
    void Fail(size_t i, const std::string& error) {
        Request(i).Fail(error);
        h.Step();
    }

    testing_support::FakeWebClient web;
    testing_support::Harness h;
    LoginRig rig;
};

}  // namespace login_test
