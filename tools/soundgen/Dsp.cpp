/*
 * Works out filter coefficients and finishes whole buffers: looping filters, peak scaling and edge
 * fades.
 */
#include "tools/soundgen/Dsp.h"

#include <algorithm>

namespace soundgen {

Biquad Biquad::FromCoefficients(double b0, double b1, double b2, double a0, double a1, double a2) {
    Biquad f;
    // Dividing by a0 here lets the filter leave it out for each sample.
    f.b0_ = b0 / a0;
    f.b1_ = b1 / a0;
    f.b2_ = b2 / a0;
    f.a1_ = a1 / a0;
    f.a2_ = a2 / a0;
    return f;
}

Biquad Biquad::LowPass(double frequency, double q) {
    const double w = kTau * frequency / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    return FromCoefficients((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::HighPass(double frequency, double q) {
    const double w = kTau * frequency / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    return FromCoefficients((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::BandPass(double frequency, double q) {
    const double w = kTau * frequency / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    return FromCoefficients(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::LoopInPlace(std::span<double> samples) {
    // The first pass only settles the filter's state. The second needs the unfiltered samples
    // again, hence the copy.
    const std::vector<double> input(samples.begin(), samples.end());
    for (const double x : input) {
        (*this)(x);
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = (*this)(input[i]);
    }
}

void Normalize(std::span<double> samples, double peak) {
    double largest = 0.0;
    for (const double s : samples) {
        largest = std::max(largest, std::abs(s));
    }
    // Silence has no peak to scale by and stays as it is.
    if (largest > 0.0) {
        for (double& s : samples) {
            s *= peak / largest;
        }
    }
}

void FadeEdges(std::span<double> samples, double seconds) {
    // Capped at half the buffer so the two fades never overlap in a short sound.
    const std::size_t n = std::min(samples.size() / 2, Samples(seconds));
    for (std::size_t i = 0; i < n; ++i) {
        // Starts at exactly 0 and rises smoothly: with n = 4 the gains are 0, 0.15, 0.5 and 0.85,
        // mirrored at the end.
        const double g =
            0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
        samples[i] *= g;
        samples[samples.size() - 1 - i] *= g;
    }
}

}  // namespace soundgen
