#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

// Building blocks of the sound generator: a seeded noise source, filters, envelopes, and the
// circular mixing that makes loops seamless. Everything is deterministic: the same build makes the
// same sounds, bit for bit.
namespace soundgen {

constexpr int kRate = 44100;
constexpr double kTau = 2.0 * std::numbers::pi;

// A small fast generator (xorshift64*), seeded per sound.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // Uniform in [-1, 1).
    double White() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        const std::uint64_t bits = state_ * 0x2545F4914F6CDD1Dull;
        return static_cast<double>(bits >> 11) / 4503599627370496.0 - 1.0;
    }

private:
    std::uint64_t state_;
};

// A second-order filter (the usual audio cookbook forms).
class Biquad {
public:
    static Biquad LowPass(double frequency, double q);
    static Biquad HighPass(double frequency, double q);
    static Biquad BandPass(double frequency, double q);  // 0 dB at the centre

    double operator()(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }
    // This filter's state with other's coefficients: for a filter that moves while it runs.
    Biquad WithCoefficientsOf(const Biquad& other) const {
        Biquad moved = other;
        moved.x1_ = x1_;
        moved.x2_ = x2_;
        moved.y1_ = y1_;
        moved.y2_ = y2_;
        return moved;
    }
    // Runs over a loop twice, keeping the second pass: the filter's state at the start is the one
    // it has at the end, so the loop stays seamless.
    void LoopInPlace(std::span<double> samples);
    void InPlace(std::span<double> samples) {
        for (double& s : samples) {
            s = (*this)(s);
        }
    }

private:
    static Biquad FromCoefficients(double b0, double b1, double b2, double a0, double a1, double a2);
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

inline double Seconds(std::size_t sample) {
    return static_cast<double>(sample) / kRate;
}
inline std::size_t Samples(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kRate));
}

// Adds `event` (a function of the time since its start, in seconds, zero outside [0, length)) at
// `start` seconds into a loop of buffer.size() samples, wrapping what passes the end to the start.
template <class F>
void AddCircular(std::vector<double>& buffer, double start, double length, F&& event) {
    const double first = std::ceil(start * kRate);
    const auto count = static_cast<std::size_t>(std::ceil(length * kRate)) + 1;
    for (std::size_t i = 0; i < count; ++i) {
        const double at = first + static_cast<double>(i);
        const double t = at / kRate - start;
        if (t < 0.0 || t >= length) {
            continue;
        }
        const auto index = static_cast<std::size_t>(static_cast<long long>(at)) % buffer.size();
        buffer[index] += event(t);
    }
}

// The same for a sound with an end: what passes the end is dropped.
template <class F>
void Add(std::vector<double>& buffer, double start, double length, F&& event) {
    const auto first = static_cast<std::size_t>(std::max(0.0, std::ceil(start * kRate)));
    const auto last = std::min(buffer.size(), static_cast<std::size_t>(std::ceil((start + length) * kRate)));
    for (std::size_t i = first; i < last; ++i) {
        const double t = Seconds(i) - start;
        if (t >= 0.0 && t < length) {
            buffer[i] += event(t);
        }
    }
}

// Scales so the largest magnitude is `peak`.
void Normalize(std::span<double> samples, double peak);
// Fades the first and last `seconds` (a sound with an end never starts or stops on a jump).
void FadeEdges(std::span<double> samples, double seconds);
// A soft clip that keeps small signals linear.
inline double Saturate(double x) {
    return std::tanh(x);
}

}  // namespace soundgen
