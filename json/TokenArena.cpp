#include "json/TokenArena.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <new>

namespace VelaPlugin::Data::Json {

namespace {

// Chunks start with their link, padded to the strictest alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);
constexpr std::size_t kSmallestChunk = 1024;
constexpr std::size_t kLargestChunk = 1 << 20;

// Largest chunks given back by arenas, kept (up to a bound) for the next
// large document: handing them to the allocator and asking again costs
// fresh pages for every document once the heap's top is given back to the
// system. The bound covers the tree of a 1 MB text of small objects (13 to
// 16 chunks); at most 16 MB stay held after such a document.
class SpareChunks {
public:
    void* Take() {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (first_ == nullptr) return nullptr;
        Link* const chunk = first_;
        first_ = chunk->next;
        --count_;
        return chunk;
    }
    bool Keep(void* chunk) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (count_ == kMaxSpare) return false;
        first_ = new (chunk) Link{first_};
        ++count_;
        return true;
    }

private:
    struct Link {
        Link* next;
    };
    static constexpr std::size_t kMaxSpare = 16;
    std::mutex mutex_;
    Link* first_ = nullptr;
    std::size_t count_ = 0;
};

// Never destroyed: arenas may die during static destruction.
SpareChunks& Spares() {
    static SpareChunks* const spares = new SpareChunks;
    return *spares;
}

}  // namespace

TokenArena* TokenArena::Create(std::size_t textBytes) {
    // Parsed tokens take a few times the bytes of their text.
    const std::size_t first = std::clamp(textBytes * 4, kSmallestChunk, kLargestChunk);
    return new TokenArena(first);
}

TokenArena::~TokenArena() {
    while (chunks_ != nullptr) {
        Chunk* next = chunks_->next;
        if (chunks_->size != kLargestChunk || !Spares().Keep(chunks_)) ::operator delete(chunks_);
        chunks_ = next;
    }
}

void TokenArena::Grow(std::size_t bytes) {
    const std::size_t size = std::max(nextChunk_, bytes + kHeader);
    void* memory = size == kLargestChunk ? Spares().Take() : nullptr;
    if (memory == nullptr) memory = ::operator new(size);
    auto* chunk = static_cast<Chunk*>(memory);
    chunk->next = chunks_;
    chunk->size = size;
    chunks_ = chunk;
    cursor_ = reinterpret_cast<char*>(chunk) + kHeader;
    limit_ = reinterpret_cast<char*>(chunk) + size;
    nextChunk_ = std::min(nextChunk_ * 2, kLargestChunk);
}

void* TokenArena::AllocateGrowing(std::size_t bytes, std::size_t alignment) {
    // Chunk starts are maximally aligned.
    Grow(bytes + alignment);
    void* block = cursor_;
    cursor_ += bytes;
    ++allocated_;
    return block;
}

void TokenArena::Release(std::size_t count) noexcept {
    if (references_.fetch_sub(count, std::memory_order_acq_rel) == count) delete this;
}

void TokenArena::Finish() noexcept {
    // Trade the reserve for the blocks actually handed out.
    const std::size_t unused = kReserve - allocated_;
    if (references_.fetch_sub(unused, std::memory_order_acq_rel) == unused) delete this;
}

}  // namespace VelaPlugin::Data::Json
