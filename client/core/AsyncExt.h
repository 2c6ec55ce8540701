#pragma once
// AsyncExt::ForEachAsync(list, block, cb): a strictly sequential walk over
// a list whose steps may finish later. block(item, next) runs for the first
// item; calling `next` moves on to the following item; after the last item
// `cb` runs. The walk keeps only an iterator into `list` (no copy), so the
// list must outlive the walk and must not be resized while it runs. When
// every block calls `next` at once the walk runs as nested calls.

#include <functional>
#include <iterator>
#include <memory>

namespace VelaPlugin {

class AsyncExt {
public:
    AsyncExt() = delete;

    template <class List, class Block>
    static void ForEachAsync(List& list, Block block, std::function<void()> cb) {
        using Iter = decltype(std::begin(list));
        struct Walk {
            Iter it;
            Iter end;
            Block block;
            std::function<void()> cb;
        };
        auto walk = std::make_shared<Walk>(
            Walk{std::begin(list), std::end(list), std::move(block), std::move(cb)});
        Step(walk);
    }

private:
    // One step: take the next item or finish. `next` keeps the walk alive
    // until it is called (or dropped).
    template <class WalkPtr>
    static void Step(const WalkPtr& walk) {
        if (walk->it == walk->end) {
            if (walk->cb) walk->cb();
            return;
        }
        auto& item = *walk->it;
        ++walk->it;
        std::function<void()> next = [walk] { Step(walk); };
        walk->block(item, next);
    }
};

}  // namespace VelaPlugin
