#pragma once
// A least-recently-used map bounded by entry count and by a total cost
// (bytes). Find() refreshes an entry; Insert() evicts from the cold end.
// Values are destroyed on eviction, so a value may own a resource.

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace platform {

template <class Key, class Value>
class LruCache {
public:
    using CostFn = std::function<size_t(const Value&)>;

    explicit LruCache(
        size_t maxEntries, size_t maxCost = static_cast<size_t>(-1),
        CostFn cost = [](const Value&) { return size_t{1}; })
        : maxEntries_(maxEntries), maxCost_(maxCost), cost_(std::move(cost)) {}

    Value* Find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        items_.splice(items_.begin(), items_, it->second);
        return &it->second->value;
    }

    // Replaces an existing entry. The returned reference stays valid until
    // the next Insert or Clear.
    Value& Insert(const Key& key, Value value) {
        if (auto it = index_.find(key); it != index_.end()) Erase(it->second);
        size_t c = cost_(value);
        items_.push_front({key, std::move(value), c});
        index_[key] = items_.begin();
        totalCost_ += c;
        while (items_.size() > 1 && (items_.size() > maxEntries_ || totalCost_ > maxCost_))
            Erase(std::prev(items_.end()));
        return items_.front().value;
    }

    void Clear() {
        index_.clear();
        items_.clear();
        totalCost_ = 0;
    }
    size_t Size() const { return items_.size(); }
    size_t Cost() const { return totalCost_; }

private:
    struct Item {
        Key key;
        Value value;
        size_t cost;
    };
    void Erase(typename std::list<Item>::iterator it) {
        totalCost_ -= it->cost;
        index_.erase(it->key);
        items_.erase(it);
    }

    size_t maxEntries_, maxCost_;
    CostFn cost_;
    size_t totalCost_ = 0;
    std::list<Item> items_;
    std::unordered_map<Key, typename std::list<Item>::iterator> index_;
};

}  // namespace platform
