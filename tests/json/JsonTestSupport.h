#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <utility>

namespace JsonTest {

// Runs `action` and returns the message of the exception of type E it
// throws; fails the test when it throws nothing or something else.
template <class E, class F>
std::string MessageOf(F&& action) {
    try {
        std::forward<F>(action)();
    } catch (const E& error) {
        return error.what();
    } catch (const std::exception& other) {
        ADD_FAILURE() << "unexpected exception type: " << other.what();
        return {};
    }
    ADD_FAILURE() << "no exception thrown";
    return {};
}

}  // namespace JsonTest
