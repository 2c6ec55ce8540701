#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace VelaPlugin::Data::Json {

// TokenArena: bump allocation for the token blocks (shared-pointer control
// block plus token) of one parsed text, so that reading a document costs a
// few large allocations instead of one per token.
//
// Only the thread that builds the tree allocates. Every block holds one
// reference to the arena and gives it back when its token dies, on any
// thread; the arena frees its memory with the last reference. While the
// tree is being built, references are counted in advance against a large
// reserve so that allocation needs no atomic operation. A token kept from a
// parsed tree keeps the memory of all the tree's token blocks.
class TokenArena {
public:
    // A new arena sized for a text of `textBytes` bytes, owned by the
    // caller until Finish.
    static TokenArena* Create(std::size_t textBytes);
    TokenArena(const TokenArena&) = delete;
    TokenArena& operator=(const TokenArena&) = delete;

    // A block for one token (building thread only); `alignment` is at most
    // alignof(std::max_align_t).
    void* Allocate(std::size_t bytes, std::size_t alignment) {
        const auto misalignment = reinterpret_cast<std::uintptr_t>(cursor_) & (alignment - 1);
        const std::size_t padding = misalignment == 0 ? 0 : alignment - misalignment;
        if (static_cast<std::size_t>(limit_ - cursor_) < padding + bytes) {
            return AllocateGrowing(bytes, alignment);
        }
        void* block = cursor_ + padding;
        cursor_ += padding + bytes;
        ++allocated_;
        return block;
    }
    // Storage for the children of a container built here (building thread
    // only): it holds no reference, since it lives inside the lifetime of
    // its container's block.
    void* AllocateStorage(std::size_t bytes, std::size_t alignment) {
        void* storage = Allocate(bytes, alignment);
        --allocated_;
        return storage;
    }
    // Gives back the reference of one block, or of `count` blocks.
    void Release() noexcept { Release(1); }
    void Release(std::size_t count) noexcept;
    // Ends building: the arena now lives exactly as long as its blocks.
    void Finish() noexcept;

private:
    struct Chunk {
        Chunk* next;
        std::size_t size;
    };
    static constexpr std::size_t kReserve = std::size_t{1} << 62;

    explicit TokenArena(std::size_t firstChunk) noexcept : nextChunk_(firstChunk) {}
    ~TokenArena();
    void Grow(std::size_t bytes);
    void* AllocateGrowing(std::size_t bytes, std::size_t alignment);

    std::atomic<std::size_t> references_{kReserve};
    std::size_t allocated_ = 0;
    Chunk* chunks_ = nullptr;
    char* cursor_ = nullptr;
    char* limit_ = nullptr;
    std::size_t nextChunk_;
};

// TokenArenaAllocator: the allocator handed to std::allocate_shared for
// tokens built from text.
template <class T>
class TokenArenaAllocator {
public:
    using value_type = T;

    explicit TokenArenaAllocator(TokenArena* arena) noexcept : arena_(arena) {}
    template <class U>
    TokenArenaAllocator(const TokenArenaAllocator<U>& other) noexcept : arena_(other.arena_) {}

    T* allocate(std::size_t count) {
        return static_cast<T*>(arena_->Allocate(count * sizeof(T), alignof(T)));
    }
    void deallocate(T*, std::size_t) noexcept { arena_->Release(); }

    template <class U>
    bool operator==(const TokenArenaAllocator<U>& other) const noexcept {
        return arena_ == other.arena_;
    }

private:
    template <class U>
    friend class TokenArenaAllocator;
    TokenArena* arena_;
};

// StorageAllocator: the allocator of a container's child list: the heap,
// or, for a container filled by the tree builder, the builder's arena.
// Storage taken from an arena is never given back (the arena frees it with
// its last block); a container that must grow after its build moves its
// list to the heap first (OnHeap).
template <class T>
class StorageAllocator {
public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    StorageAllocator() noexcept = default;
    explicit StorageAllocator(TokenArena* arena) noexcept : arena_(arena) {}
    template <class U>
    StorageAllocator(const StorageAllocator<U>& other) noexcept : arena_(other.arena_) {}
    StorageAllocator select_on_container_copy_construction() const noexcept { return {}; }

    T* allocate(std::size_t count) {
        if (arena_ == nullptr) return std::allocator<T>().allocate(count);
        return static_cast<T*>(arena_->AllocateStorage(count * sizeof(T), alignof(T)));
    }
    void deallocate(T* storage, std::size_t count) noexcept {
        if (arena_ == nullptr) std::allocator<T>().deallocate(storage, count);
    }
    bool InArena() const noexcept { return arena_ != nullptr; }

    template <class U>
    bool operator==(const StorageAllocator<U>& other) const noexcept {
        return arena_ == other.arena_;
    }

private:
    template <class U>
    friend class StorageAllocator;
    TokenArena* arena_ = nullptr;
};

// Moves a child list kept in an arena to the heap, with room for `extra`
// more children.
template <class List>
void OnHeap(List& list, std::size_t extra) {
    if (!list.get_allocator().InArena()) return;
    List heap;
    heap.reserve(list.size() + extra);
    for (auto& child : list) {
        heap.push_back(std::move(child));
    }
    list = std::move(heap);
}

}  // namespace VelaPlugin::Data::Json
