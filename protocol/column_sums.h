#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// How many of the bit rows added have each bit set, the rows taken a word at a time: the sums
// are kept in binary, one row of bits per binary digit, so that adding a row carries through the
// digits word by word instead of counting its bits one by one.
class ColumnSums {
public:
    // Room for rows of the given words and sums below 2 to the power of digits.
    ColumnSums(std::size_t words, int digits)
        : words_(words), digits_(static_cast<std::size_t>(digits) * words) {}

    void Add(std::size_t w, std::uint64_t word) {
        std::size_t digit = 0;
        for (std::uint64_t carry = word; carry != 0; ++digit) {
            std::uint64_t& bits = digits_[digit * words_ + w];
            const std::uint64_t next = bits & carry;
            bits ^= carry;
            carry = next;
        }
        used_ = std::max(used_, digit);
    }

    // Calls each(column, sum) for every column of a sum above 0, in ascending order, and starts
    // again from sums of 0.
    template <class Each> void Drain(Each&& each) {
        for (std::size_t w = 0; w < words_; ++w) {
            std::uint64_t any = 0;
            for (std::size_t d = 0; d < used_; ++d)
                any |= digits_[d * words_ + w];
            for (; any != 0; any &= any - 1) {
                const int bit = std::countr_zero(any);
                long long sum = 0;
                for (std::size_t d = 0; d < used_; ++d)
                    sum |= static_cast<long long>(digits_[d * words_ + w] >> bit & 1) << d;
                each(static_cast<int>(w * 64 + bit), sum);
            }
            for (std::size_t d = 0; d < used_; ++d)
                digits_[d * words_ + w] = 0;
        }
        used_ = 0;
    }

private:
    std::size_t words_;
    std::size_t used_ = 0;
    std::vector<std::uint64_t> digits_;
};
