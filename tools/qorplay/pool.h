// Storage that only grows: runs of values kept side by side in large blocks.
// A run never moves once kept, so spans and views into it stay valid for the
// pool's life however much is added after it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace qorplay {

template <typename T>
class Pool {
  public:
    // The kept copy, for its owner to adjust.
    std::span<T> Keep(std::span<const T> run) {
        if (run.empty()) return {};
        if (run.size() > capacity_ - used_) {
            capacity_ = std::max(run.size(), kBlockElements);
            blocks_.push_back(std::make_unique<T[]>(capacity_));
            used_ = 0;
        }
        T* at = blocks_.back().get() + used_;
        std::copy(run.begin(), run.end(), at);
        used_ += run.size();
        return {at, run.size()};
    }

    const T& KeepOne(const T& value) { return Keep(std::span<const T>(&value, 1))[0]; }

  private:
    // Blocks of about 64 KiB: few allocations, little left over at the end.
    static constexpr size_t kBlockElements = std::max<size_t>(1, (size_t{64} << 10) / sizeof(T));

    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t used_ = 0, capacity_ = 0;
};

}  // namespace qorplay
