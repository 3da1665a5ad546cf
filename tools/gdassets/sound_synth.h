// A small synthesis kit for the sound effects: mono float waves at one fixed
// rate, oscillators, filtered noise, envelopes, and a 16-bit WAV writer.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace sfx {

constexpr int RATE = 22050;

inline double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// xorshift32: fixed seeds give the same noise everywhere.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 1u) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    double unit() { return (next() >> 8) * (1.0 / 16777216.0); }  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
};

// Gain as a function of time and of the whole length, both in seconds.
using Envelope = std::function<double(double t, double len)>;

// Attack ramp, then exponential decay with time constant tau.
inline Envelope expDecay(double attack, double tau) {
    return [=](double t, double) { return t < attack ? t / attack : std::exp(-(t - attack) / tau); };
}

// Linear rise over `attack`, flat, linear fall over the last `release`.
inline Envelope attackRelease(double attack, double release) {
    return [=](double t, double len) {
        double a = t < attack ? t / attack : 1.0;
        double r = len - t < release ? (len - t) / release : 1.0;
        return a * (r > 0 ? r : 0.0);
    };
}

// Slow rise to full at peakAt, then a smooth fall lasting fall seconds.
inline Envelope swell(double peakAt, double fall) {
    return [=](double t, double) {
        if (t < peakAt) {
            double x = t / peakAt;
            return x * x;
        }
        double x = (t - peakAt) / fall;
        return x >= 1.0 ? 0.0 : (1.0 - x) * (1.0 - x);
    };
}

struct Wave {
    std::vector<double> s;

    Wave() = default;
    explicit Wave(double seconds) : s(static_cast<size_t>(seconds * RATE + 0.5), 0.0) {}

    size_t size() const { return s.size(); }
    double length() const { return double(s.size()) / RATE; }
    double& operator[](size_t i) { return s[i]; }
    double operator[](size_t i) const { return s[i]; }

    // Adds `o` shaped by `env`, sample by sample from the start.
    Wave& add(const Wave& o, double gain, const Envelope& env) {
        double len = length();
        for (size_t i = 0; i < s.size() && i < o.size(); ++i)
            s[i] += gain * o[i] * env(double(i) / RATE, len);
        return *this;
    }
    // Adds `o` starting at time `at`; whatever runs past the end is cut.
    Wave& mix(const Wave& o, double at, double gain) {
        size_t off = static_cast<size_t>(at * RATE);
        for (size_t i = 0; i < o.size() && off + i < s.size(); ++i) s[off + i] += gain * o[i];
        return *this;
    }
    Wave& applyEnvelope(const Envelope& env) {
        double len = length();
        for (size_t i = 0; i < s.size(); ++i) s[i] *= env(double(i) / RATE, len);
        return *this;
    }

    // One-pole filters: gentle slopes suit noise shaping.
    Wave& lowpass(double fc) {
        double a = 1.0 - std::exp(-2.0 * M_PI * fc / RATE), y = 0.0;
        for (double& x : s) x = y += a * (x - y);
        return *this;
    }
    Wave& highpass(double fc) {
        double a = std::exp(-2.0 * M_PI * fc / RATE), y = 0.0, prev = 0.0;
        for (double& x : s) {
            y = a * (y + x - prev);
            prev = x;
            x = y;
        }
        return *this;
    }
    // Exponential cutoff sweep from f0 to f1 over the whole wave.
    Wave& sweptLowpass(double f0, double f1) {
        double y = 0.0;
        for (size_t i = 0; i < s.size(); ++i) {
            double fc = f0 * std::pow(f1 / f0, double(i) / s.size());
            y += (1.0 - std::exp(-2.0 * M_PI * fc / RATE)) * (s[i] - y);
            s[i] = y;
        }
        return *this;
    }
    // Resonant band-pass (biquad, constant peak gain).
    Wave& bandpass(double fc, double q) { return sweptBandpass(fc, fc, 1.0, q); }
    // Band-pass whose centre rises from f0 to f1 by tPeak and falls back to f0 by the end.
    Wave& sweptBandpass(double f0, double f1, double tPeak, double q) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0, len = length();
        for (size_t i = 0; i < s.size(); ++i) {
            double t = double(i) / RATE;
            double u = t < tPeak ? t / tPeak : (len > tPeak ? 1.0 - (t - tPeak) / (len - tPeak) : 1.0);
            double fc = f0 * std::pow(f1 / f0, u);
            double w0 = 2.0 * M_PI * fc / RATE, alpha = std::sin(w0) / (2.0 * q);
            double a0 = 1.0 + alpha;
            double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2.0 * std::cos(w0) / a0, a2 = (1.0 - alpha) / a0;
            double x = s[i];
            double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            s[i] = y;
        }
        return *this;
    }

    // Last steps before writing: no DC, no clicks at either end, peak at peakDb dBFS.
    void finish(double peakDb) {
        highpass(20.0);
        size_t in = RATE * 3 / 1000, out = RATE * 12 / 1000;
        for (size_t i = 0; i < in && i < s.size(); ++i) s[i] *= std::sin(0.5 * M_PI * i / in);
        for (size_t i = 0; i < out && i < s.size(); ++i)
            s[s.size() - 1 - i] *= std::sin(0.5 * M_PI * i / out);
        double peak = 0.0;
        for (double x : s) peak = std::fmax(peak, std::fabs(x));
        if (peak <= 0.0) return;
        double g = std::pow(10.0, peakDb / 20.0) / peak;
        for (double& x : s) x *= g;
    }

    bool writeWav(const std::string& path) const {
        std::vector<uint8_t> b;
        auto u32 = [&b](uint32_t v) {
            for (int k = 0; k < 4; ++k) b.push_back(uint8_t(v >> (8 * k)));
        };
        auto u16 = [&b](uint16_t v) {
            b.push_back(uint8_t(v));
            b.push_back(uint8_t(v >> 8));
        };
        auto tag = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
        uint32_t data = uint32_t(s.size() * 2);
        tag("RIFF");
        u32(36 + data);
        tag("WAVE");
        tag("fmt ");
        u32(16);
        u16(1);
        u16(1);
        u32(RATE);
        u32(RATE * 2);
        u16(2);
        u16(16);
        tag("data");
        u32(data);
        for (double x : s) {
            long v = std::lround(x * 32767.0);
            v = v > 32767 ? 32767 : v < -32768 ? -32768 : v;
            u16(uint16_t(int16_t(v)));
        }
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
        return std::fclose(f) == 0 && ok;
    }
};

inline Wave noise(double seconds, Rng& rng) {
    Wave w(seconds);
    for (double& x : w.s) x = rng.range(-1.0, 1.0);
    return w;
}

// Sine gliding exponentially from f0 to f1 within `glide` seconds, then steady.
inline Wave sweepSine(double seconds, double f0, double f1, double glide) {
    Wave w(seconds);
    double ph = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = double(i) / RATE, u = t < glide ? t / glide : 1.0;
        ph += 2.0 * M_PI * f0 * std::pow(f1 / f0, u) / RATE;
        w[i] = std::sin(ph);
    }
    return w;
}

// FM bell: the modulator at `ratio` × f fades faster than the tone, so the
// strike is bright and the ring pure.
inline Wave bell(double seconds, double f, double ratio, double index, double decay) {
    Wave w(seconds);
    for (size_t i = 0; i < w.size(); ++i) {
        double t = double(i) / RATE;
        double att = t < 0.002 ? t / 0.002 : 1.0;
        double mod = index * std::exp(-t / (decay * 0.4)) * std::sin(2.0 * M_PI * f * ratio * t);
        w[i] = att * std::exp(-t / decay) * std::sin(2.0 * M_PI * f * t + mod);
    }
    return w;
}

// A sparse train of short bumps in [0, 1]: the grain of gravel, crunch and scrape.
inline Wave granular(double seconds, Rng& rng, double perSecond, double grain) {
    Wave w(seconds);
    size_t gl = size_t(grain * RATE) + 1;
    double t = 0.0;
    while (true) {
        t += -std::log(1.0 - rng.unit()) / perSecond;
        size_t at = size_t(t * RATE);
        if (at >= w.size()) break;
        double amp = rng.range(0.4, 1.0);
        for (size_t k = 0; k < gl && at + k < w.size(); ++k) w[at + k] += amp * (1.0 - double(k) / gl);
    }
    for (double& x : w.s) x = std::fmin(x, 1.0);
    return w;
}

// Hollow reed-like tone (odd harmonics) gliding from f0 to f1, with vibrato.
inline Wave reedTone(double seconds, double f0, double f1, double vibHz, double vibDepth) {
    Wave w(seconds);
    double ph = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = double(i) / RATE;
        double f = f0 * std::pow(f1 / f0, t / seconds) * (1.0 + vibDepth * std::sin(2.0 * M_PI * vibHz * t));
        ph += 2.0 * M_PI * f / RATE;
        w[i] = std::sin(ph) + 0.33 * std::sin(3 * ph) + 0.15 * std::sin(5 * ph) + 0.07 * std::sin(7 * ph);
    }
    return w;
}

// Soft pad voice: three slightly detuned band-limited saws, darkened.
inline Wave pad(double seconds, double f, Rng& rng) {
    Wave w(seconds);
    static const double detune[] = {-0.006, 0.0, 0.007};
    for (double d : detune) {
        double p0 = rng.range(0.0, 2.0 * M_PI);
        for (size_t i = 0; i < w.size(); ++i) {
            double ph = p0 + 2.0 * M_PI * f * (1.0 + d) * i / RATE;
            double v = 0.0;
            for (int h = 1; h <= 8 && f * h < RATE / 2.5; ++h) v += std::sin(h * ph) / h;
            w[i] += v / 3.0;
        }
    }
    return w.lowpass(f * 3.0);
}

inline bool makeDirs(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return std::filesystem::is_directory(dir, ec);
}

}  // namespace sfx
