#pragma once
// BaseModule: one service module of the client. The client walks its
// modules in creation order through three steps:
//   Init(cb)  start the module; `cb` must run exactly once, when the next
//             module may start (inside Init or later, after an answer);
//   Ready()   every module has finished Init;
//   Destroy() the client object is going away.

#include <functional>

namespace VelaPlugin {

class BaseModule {
public:
    using Callback = std::function<void()>;

    virtual ~BaseModule() = default;
    virtual void Init(Callback cb) = 0;
    virtual void Ready() = 0;
    virtual void Destroy() = 0;
};

}  // namespace VelaPlugin
