#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <span>
#include <vector>

// Measurements of rendered sound for tests: levels, pitch, clicks.
namespace engine::testing {

// One channel of interleaved frames.
inline std::vector<float> ChannelOf(std::span<const float> interleaved, int channels, int channel) {
    std::vector<float> out;
    out.reserve(interleaved.size() / static_cast<std::size_t>(channels));
    for (std::size_t i = static_cast<std::size_t>(channel); i < interleaved.size();
         i += static_cast<std::size_t>(channels)) {
        out.push_back(interleaved[i]);
    }
    return out;
}

inline std::span<const float> Window(std::span<const float> samples, std::size_t from, std::size_t count) {
    from = std::min(from, samples.size());
    return samples.subspan(from, std::min(count, samples.size() - from));
}

inline double Rms(std::span<const float> samples) {
    if (samples.empty()) {
        return 0.0;
    }
    double sum = 0.0;
    for (const float s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

inline double Decibels(double ratio) {
    return 20.0 * std::log10(std::max(ratio, 1e-12));
}

inline float Peak(std::span<const float> samples) {
    float peak = 0.0f;
    for (const float s : samples) {
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

// The largest jump between neighbouring samples: a click is a jump far above what the signal's own
// slope explains.
inline float MaxStep(std::span<const float> samples) {
    float step = 0.0f;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        step = std::max(step, std::abs(samples[i] - samples[i - 1]));
    }
    return step;
}

// The frequency of a periodic signal from its upward zero crossings, interpolated between samples.
inline double ZeroCrossingFrequency(std::span<const float> samples, int sampleRate) {
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            const double at = static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (first < 0.0) {
                first = at;
            }
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2) {
        return 0.0;
    }
    return (crossings - 1) * static_cast<double>(sampleRate) / (last - first);
}

// Magnitudes of the spectrum of a Hann-windowed stretch of 2^k samples (the first ones that fit).
inline std::vector<double> Spectrum(std::span<const float> samples) {
    std::size_t n = 1;
    while (n * 2 <= samples.size()) {
        n *= 2;
    }
    std::vector<std::complex<double>> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double hann =
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
        x[i] = samples[i] * hann;
    }
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(x[i], x[j]);
        }
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> root =
            std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(length));
        for (std::size_t i = 0; i < n; i += length) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < length / 2; ++k) {
                const auto u = x[i + k];
                const auto v = x[i + k + length / 2] * w;
                x[i + k] = u + v;
                x[i + k + length / 2] = u - v;
                w *= root;
            }
        }
    }
    std::vector<double> magnitude(n / 2);
    for (std::size_t i = 0; i < n / 2; ++i) {
        magnitude[i] = std::abs(x[i]);
    }
    return magnitude;
}

// The strongest frequency above `minimum` Hz, refined between bins by a parabola through the peak.
inline double PeakFrequency(std::span<const float> samples, int sampleRate, double minimum = 20.0) {
    const std::vector<double> magnitude = Spectrum(samples);
    const double binWidth = static_cast<double>(sampleRate) / static_cast<double>(magnitude.size() * 2);
    std::size_t best = std::max<std::size_t>(1, static_cast<std::size_t>(minimum / binWidth));
    for (std::size_t i = best; i + 1 < magnitude.size(); ++i) {
        if (magnitude[i] > magnitude[best]) {
            best = i;
        }
    }
    if (best == 0 || best + 1 >= magnitude.size()) {
        return static_cast<double>(best) * binWidth;
    }
    const double a = magnitude[best - 1];
    const double b = magnitude[best];
    const double c = magnitude[best + 1];
    const double shift = (a - 2.0 * b + c) == 0.0 ? 0.0 : 0.5 * (a - c) / (a - 2.0 * b + c);
    return (static_cast<double>(best) + shift) * binWidth;
}

// The magnitude spectrum averaged over Hann windows of `n` samples (a power of two), half
// overlapping: a clip's lasting spectrum, its noise averaged out.
inline std::vector<double> AverageSpectrum(std::span<const float> samples, std::size_t n) {
    std::vector<double> sum(n / 2, 0.0);
    int count = 0;
    for (std::size_t from = 0; from + n <= samples.size(); from += n / 2, ++count) {
        const std::vector<double> one = Spectrum(samples.subspan(from, n));
        for (std::size_t i = 0; i < sum.size(); ++i) {
            sum[i] += one[i];
        }
    }
    for (double& value : sum) {
        value /= std::max(1, count);
    }
    return sum;
}

// The pitch at which a reference sound, played faster or slower, best explains `samples`: the
// pitch whose stretched reference spectrum (AverageSpectrum of the reference at referenceRate) lies
// closest in direction to the samples' spectrum up to maxFrequency Hz. Unlike a peak, it cannot
// take a harmonic or half the fundamental for the note, since every line of the reference must
// fall into place at once.
inline double MatchedPitch(std::span<const float> samples, int sampleRate,
                           const std::vector<double>& reference, int referenceRate, double minPitch,
                           double maxPitch, double maxFrequency = 2000.0) {
    const std::vector<double> magnitude = Spectrum(samples);
    const double binWidth = static_cast<double>(sampleRate) / static_cast<double>(magnitude.size() * 2);
    const double referenceBinWidth =
        static_cast<double>(referenceRate) / static_cast<double>(reference.size() * 2);
    const std::size_t bins = std::min(magnitude.size(), static_cast<std::size_t>(maxFrequency / binWidth));
    const auto score = [&](double pitch) {
        double dot = 0.0;
        double norm = 0.0;
        for (std::size_t i = 1; i < bins; ++i) {
            const double x = static_cast<double>(i) * binWidth / pitch / referenceBinWidth;
            const auto j = static_cast<std::size_t>(x);
            if (j + 1 >= reference.size()) {
                break;
            }
            const double t = reference[j] + (reference[j + 1] - reference[j]) * (x - static_cast<double>(j));
            dot += magnitude[i] * t;
            norm += t * t;
        }
        return norm > 0.0 ? dot / std::sqrt(norm) : 0.0;
    };
    constexpr double kStep = 1.001;
    double best = minPitch;
    double bestScore = -1.0;
    for (double pitch = minPitch; pitch <= maxPitch; pitch *= kStep) {
        if (const double value = score(pitch); value > bestScore) {
            bestScore = value;
            best = pitch;
        }
    }
    const double a = score(best / kStep);
    const double c = score(best * kStep);
    const double shift = (a - 2.0 * bestScore + c) == 0.0 ? 0.0 : 0.5 * (a - c) / (a - 2.0 * bestScore + c);
    return best * std::pow(kStep, std::clamp(shift, -1.0, 1.0));
}

// A sine of `frequency` Hz and `amplitude`, starting at `phase` radians.
inline std::vector<float> Sine(double frequency, double seconds, int sampleRate, double amplitude = 1.0,
                               double phase = 0.0) {
    std::vector<float> out(static_cast<std::size_t>(std::lround(seconds * sampleRate)));
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<float>(
            amplitude *
            std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / sampleRate + phase));
    }
    return out;
}

}  // namespace engine::testing
