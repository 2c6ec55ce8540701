#pragma once
// EventException: a refused EventCenter call (mixed listener signatures, a
// removal of something not registered, a broadcast of the wrong signature).
// what() is the hub's fixed message with the event and type names filled in.

#include <stdexcept>
#include <string>

class EventException : public std::runtime_error {
public:
    explicit EventException(const std::string& message) : std::runtime_error(message) {}
};
