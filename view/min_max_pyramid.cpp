#include "view/min_max_pyramid.h"

#include <algorithm>
#include <cmath>

namespace view {

void ValueRange::Add(float value) {
    if (std::isnan(value)) return;
    if (Empty()) {
        Low = High = value;
        return;
    }
    Low = std::min(Low, value);
    High = std::max(High, value);
}

void ValueRange::Add(const ValueRange& other) {
    if (other.Empty()) return;
    if (Empty()) {
        *this = other;
        return;
    }
    Low = std::min(Low, other.Low);
    High = std::max(High, other.High);
}

MinMaxPyramid::MinMaxPyramid(const std::vector<float>& values) : values_(&values) {
    std::size_t size = values.size();
    std::vector<ValueRange> below;
    for (bool first = true; size > Fan; first = false) {
        const std::size_t count = (size + Fan - 1) / Fan;
        std::vector<ValueRange> level(count);
        for (std::size_t i = 0; i < size; ++i) {
            if (first) {
                level[i / Fan].Add(values[i]);
            } else {
                level[i / Fan].Add(levels_.back()[i]);
            }
        }
        levels_.push_back(std::move(level));
        size = count;
    }
}

ValueRange MinMaxPyramid::Range(std::size_t begin, std::size_t end) const {
    ValueRange range;
    if (values_ == nullptr) return range;
    end = std::min(end, values_->size());
    // Walks up from the values: the ragged ends of each level are taken one by one, the whole
    // blocks between them from the level above.
    std::size_t level = 0;  // 0: the values; k: levels_[k - 1]
    auto take = [&](std::size_t i) {
        if (level == 0) {
            range.Add((*values_)[i]);
        } else {
            range.Add(levels_[level - 1][i]);
        }
    };
    while (begin < end) {
        if (level == levels_.size() || end - begin < 2 * Fan) {
            for (; begin < end; ++begin) take(begin);
            break;
        }
        for (; begin % Fan != 0; ++begin) take(begin);
        for (; end % Fan != 0; --end) take(end - 1);
        begin /= Fan;
        end /= Fan;
        ++level;
    }
    return range;
}

std::size_t MinMaxPyramid::Bytes() const {
    std::size_t bytes = 0;
    for (const auto& level : levels_) bytes += level.capacity() * sizeof(ValueRange);
    return bytes;
}

}  // namespace view
