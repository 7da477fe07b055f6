// synth_sound: renders a short sound from a recipe of tone and noise layers and
// writes it as a 16-bit mono WAV at 44,100 Hz.
//
// Usage: synth_sound RECIPE OUT.wav
//
// Recipe lines; blank lines and lines starting with '#' are skipped. Times are
// in seconds, frequencies in Hz, amplitudes as a fraction of full scale.
//   length T                                    the sound lasts T seconds
//   tone WAVE F0 F1 START DUR AMP [ATTACK]     sine, square, saw or triangle; the pitch glides
//                                              from F0 to F1 over DUR
//   noise START DUR AMP [lowpass|highpass HZ]  white noise through a one-pole filter
// Every layer rises over its attack (2 ms if none is given) and then falls away
// exponentially to -60 dB at its end.
#include "tools/data/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDefaultAttack = 0.002;

double Envelope(double t, double dur, double attack) {
    if (t < 0 || t >= dur) return 0;
    if (t < attack) return t / attack;
    return std::exp(-6.9 * (t - attack) / std::max(dur - attack, 1e-6));
}

double Wave(const std::string& wave, double phase) {  // phase in cycles, 0..1
    if (wave == "sine") return std::sin(2 * kPi * phase);
    if (wave == "square") return phase < 0.5 ? 0.8 : -0.8;
    if (wave == "saw") return 2 * phase - 1;
    if (wave == "triangle") return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
    throw std::runtime_error("unknown wave '" + wave + "'");
}

void AddTone(std::vector<double>& out, std::istringstream& words) {
    std::string wave;
    double f0, f1, start, dur, amp, attack = kDefaultAttack;
    if (!(words >> wave >> f0 >> f1 >> start >> dur >> amp)) throw std::runtime_error("tone WAVE F0 F1 START DUR AMP [ATTACK]");
    words >> attack;
    Wave(wave, 0);  // an unknown wave name fails here, before any sample
    const size_t first = static_cast<size_t>(start * kWavRate);
    const size_t count = static_cast<size_t>(dur * kWavRate);
    double phase = 0;
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kWavRate;
        out[first + i] += amp * Envelope(t, dur, attack) * Wave(wave, phase);
        phase += f0 * std::pow(f1 / f0, t / dur) / kWavRate;
        phase -= std::floor(phase);
    }
}

void AddNoise(std::vector<double>& out, std::istringstream& words) {
    double start, dur, amp;
    if (!(words >> start >> dur >> amp)) throw std::runtime_error("noise START DUR AMP [lowpass|highpass HZ]");
    std::string filter;
    double cutoff = 0;
    words >> filter >> cutoff;
    if (!filter.empty() && filter != "lowpass" && filter != "highpass") throw std::runtime_error("unknown filter '" + filter + "'");
    const double a = filter.empty() ? 1.0 : 1.0 - std::exp(-2 * kPi * cutoff / kWavRate);
    uint32_t seed = 0x2545F491u;
    double low = 0;
    const size_t first = static_cast<size_t>(start * kWavRate);
    const size_t count = static_cast<size_t>(dur * kWavRate);
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double white = static_cast<double>(seed >> 8) / (1 << 23) - 1.0;
        low += a * (white - low);
        const double s = filter == "highpass" ? white - low : low;
        out[first + i] += amp * Envelope(static_cast<double>(i) / kWavRate, dur, kDefaultAttack) * s;
    }
}

std::vector<double> Render(const char* path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(std::string("cannot open ") + path);
    std::vector<double> out;
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        if (line.empty() || line[0] == '#') continue;
        try {
            std::istringstream words(line);
            std::string op;
            words >> op;
            if (op == "length") {
                double seconds = 0;
                if (!(words >> seconds) || seconds <= 0 || seconds > 10) throw std::runtime_error("length of 0 to 10 seconds");
                out.assign(static_cast<size_t>(seconds * kWavRate), 0.0);
            } else if (out.empty()) {
                throw std::runtime_error("\"length\" comes first");
            } else if (op == "tone") {
                AddTone(out, words);
            } else if (op == "noise") {
                AddNoise(out, words);
            } else {
                throw std::runtime_error("unknown command '" + op + "'");
            }
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string(path) + ":" + std::to_string(lineNo) + ": " + e.what());
        }
    }
    if (out.empty()) throw std::runtime_error(std::string(path) + ": no \"length\" given");
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: synth_sound RECIPE OUT.wav\n");
        return 2;
    }
    std::vector<double> mix;
    try {
        mix = Render(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    double peak = 0;
    for (double s : mix) peak = std::max(peak, std::fabs(s));
    if (peak > 1.0) {
        std::fprintf(stderr, "%s: the layers add up to %.2f of full scale; lower their amplitudes\n", argv[1], peak);
        return 1;
    }
    std::vector<int16_t> samples(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) samples[i] = static_cast<int16_t>(std::lround(mix[i] * 32767.0));
    return WriteMonoWav(argv[2], samples) ? 0 : 1;
}
