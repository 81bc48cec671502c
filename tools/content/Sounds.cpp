#include "tools/content/Sounds.h"

#include "tools/content/ContentContext.h"
#include "tools/content/InputTable.h"
#include "tools/content/ResourceIndex.h"
#include "tools/content/TaskPool.h"
#include "tools/content/VorbisWriter.h"
#include "tools/content/XmlElement.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <variant>
#include <vector>

namespace Varnel5Content {

namespace {

int const RATE = 22050;
double const PI = 3.14159265358979323846;
float const EFFECT_QUALITY = 0.3f;
float const MUSIC_QUALITY = 0.1f;

using Buffer = std::vector<float>;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::size_t Frames(double seconds) { return static_cast<std::size_t>(seconds * RATE); }

/// Attack then exponential decay to about -60 dB at the end.
double Envelope(double t, double attack, double length)
{
    if (t < 0 || t >= length) {
        return 0;
    }
    if (t < attack) {
        return t / attack;
    }
    return std::exp(-6.9 * (t - attack) / std::max(1e-3, length - attack));
}

/// Partials over a fundamental: (multiple of the frequency, amplitude) each.
struct AdditiveSound {
    double frequency;
    std::vector<std::pair<double, double>> partials;
    double attack;
    double length;

    double operator()(double t) const
    {
        double sum = 0;
        for (auto const& partial : partials) {
            sum += partial.second * std::sin(2 * PI * frequency * partial.first * t);
        }
        return sum * Envelope(t, attack, length);
    }
};

/// A carrier whose phase a modulator at a ratio of its frequency moves, as deep as the
/// envelope is loud.
struct FmSound {
    double frequency;
    double ratio;
    double index;
    double attack;
    double length;

    double operator()(double t) const
    {
        double const envelope = Envelope(t, attack, length);
        double const modulator = index * envelope * std::sin(2 * PI * frequency * ratio * t);
        return std::sin(2 * PI * frequency * t + modulator) * envelope;
    }
};

/// What a voice sounds like for a time. The tunes' many voices are of the two common
/// kinds, which the mixing loops call directly rather than through a function object.
using Sound = std::variant<AdditiveSound, FmSound, std::function<double(double)>>;

/// A voice that sounds from a start time for a length; it gives a sample for a time.
struct Voice {
    double start;
    double length;
    Sound sound;
    double gain;
};

/// Adds the voice into the samples [from, to) of the buffer, of those it sounds in.
void MixPart(Buffer& buffer, Voice const& voice, std::size_t from, std::size_t to)
{
    std::size_t const first = std::max(from, static_cast<std::size_t>(std::max(0.0, voice.start * RATE)));
    std::size_t const end =
        std::min({to, buffer.size(), static_cast<std::size_t>((voice.start + voice.length) * RATE)});
    std::visit(
        [&buffer, &voice, first, end](auto const& sound) {
            for (std::size_t i = first; i < end; ++i) {
                double const t = static_cast<double>(i) / RATE - voice.start;
                buffer[i] += static_cast<float>(voice.gain * sound(t));
            }
        },
        voice.sound);
}

/// Adds a voice into the buffer from a start time; the voice gives a sample for a time.
void Mix(Buffer& buffer, double start, double length, Sound voice, double gain)
{
    MixPart(buffer, Voice{start, length, std::move(voice), gain}, 0, buffer.size());
}

/// The samples mixed by part of the buffer.
constexpr std::size_t MIX_PART = 1 << 15;

/// Adds the voices into the buffer, parts of it side by side. Each sample adds up the
/// voices in their order, as if they were mixed one after the other: the floating-point
/// sums, and so the sound's bytes, are the same however the buffer is parted.
void MixAll(TaskPool& tasks, Buffer& buffer, std::vector<Voice> const& voices)
{
    tasks.ForEach((buffer.size() + MIX_PART - 1) / MIX_PART, [&buffer, &voices](std::size_t part) {
        std::size_t const from = part * MIX_PART;
        std::size_t const to = std::min(buffer.size(), from + MIX_PART);
        for (Voice const& voice : voices)
            MixPart(buffer, voice, from, to);
        return true;
    });
}

AdditiveSound Additive(double frequency, std::vector<std::pair<double, double>> partials, double attack,
                       double length)
{
    return AdditiveSound{frequency, std::move(partials), attack, length};
}

FmSound Fm(double frequency, double ratio, double index, double attack, double length)
{
    return FmSound{frequency, ratio, index, attack, length};
}

/// Noise through a one-pole low-pass whose cutoff moves from one frequency to another.
Buffer Noise(Rng& rng, std::size_t count, double fromHz, double toHz)
{
    Buffer out(count);
    double state = 0;
    // A steady cutoff (the wind, the projector's hum) needs its filter worked out once.
    double lastCutoff = std::nan("");
    double alpha = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double const t = static_cast<double>(i) / out.size();
        double const cutoff = fromHz + (toHz - fromHz) * t;
        if (!(cutoff == lastCutoff)) {
            alpha = 1 - std::exp(-2 * PI * cutoff / RATE);
            lastCutoff = cutoff;
        }
        state += alpha * (rng.Range(-1, 1) - state);
        out[i] = static_cast<float>(state);
    }
    return out;
}

double Semitones(double frequency, double steps) { return frequency * std::pow(2.0, steps / 12.0); }

/// Adds noise, through a sweeping low-pass, under an envelope.
void MixNoise(Buffer& out, Rng& rng, double length, double fromHz, double toHz, double attack, double decay,
              double gain)
{
    Buffer const noise = Noise(rng, Frames(length), fromHz, toHz);
    for (std::size_t i = 0; i < noise.size() && i < out.size(); ++i) {
        out[i] += static_cast<float>(gain * noise[i] * Envelope(static_cast<double>(i) / RATE, attack, decay));
    }
}

/// One effect: the buffer to add into, its pitch in Hz and its length in seconds.
using Recipe = std::function<void(Buffer&, double, double, Rng&)>;

void Click(Buffer& out, double f, double length, Rng& rng)
{
    Mix(out, 0, length, Additive(f, {{1, 1}, {2.3, 0.4}}, 0.001, length), 0.5);
    MixNoise(out, rng, 0.01, 6000, 2000, 0.0005, 0.01, 0.6);
}

/// A clock: a short tick every quarter second for the whole length.
void Tick(Buffer& out, double f, double length, Rng& rng)
{
    for (double at = 0; at + 0.03 <= length + 1e-9; at += 0.25) {
        Mix(out, at, 0.03, Additive(at == 0 ? f : f * 0.8, {{1, 1}, {2.3, 0.4}}, 0.001, 0.03), 0.5);
    }
    MixNoise(out, rng, 0.01, 6000, 2000, 0.0005, 0.01, 0.4);
}

void Pop(Buffer& out, double f, double length, Rng&)
{
    Mix(out, 0, length, [=](double t) {
        return std::sin(2 * PI * f * (t + 0.6 * std::exp(-t * 40) / 40)) * Envelope(t, 0.003, length);
    }, 0.6);
}

void Chime(Buffer& out, double f, double length, Rng&)
{
    Mix(out, 0, length, Additive(f, {{1, 1}, {2.76, 0.4}, {5.4, 0.2}, {8.9, 0.1}}, 0.002, length), 0.4);
    double const later = length * 0.85;
    Mix(out, length - later, later, Additive(Semitones(f, 7), {{1, 1}, {2.76, 0.3}}, 0.002, later), 0.25);
}

void Bell(Buffer& out, double f, double length, Rng&) { Mix(out, 0, length, Fm(f, 1.4, 3.0, 0.002, length), 0.45); }

/// A glide to an octave above (to 2) or below (to 0.5).
void Glide(Buffer& out, double f, double length, double to)
{
    Mix(out, 0, length, [=](double t) {
        double const phase = 2 * PI * f * (t + (to - 1) * t * t / (2 * length));
        return (std::sin(phase) + 0.3 * std::sin(2 * phase)) * Envelope(t, 0.01, length);
    }, 0.4);
}

void Whoosh(Buffer& out, double f, double length, Rng& rng)
{
    Buffer const noise = Noise(rng, Frames(length), f * 0.5, f * 2.5);
    for (std::size_t i = 0; i < noise.size() && i < out.size(); ++i) {
        out[i] += static_cast<float>(1.6 * noise[i] * std::sin(PI * static_cast<double>(i) / RATE / length));
    }
}

/// A crack of noise under a rising chord.
void Burst(Buffer& out, double f, double length, Rng& rng)
{
    MixNoise(out, rng, length, 8000, 800, 0.001, length * 0.4, 0.7);
    for (int k = 0; k < 3; ++k) {
        double const start = 0.05 * k;
        Mix(out, start, length - start,
            Additive(Semitones(f, k * 4 - (k == 2)), {{1, 1}, {2.76, 0.3}, {5.4, 0.15}}, 0.002, length - start), 0.25);
    }
}

/// Notes one after the other, the last held twice as long.
void Arpeggio(Buffer& out, double f, double length, std::vector<double> const& steps)
{
    double const note = length / (steps.size() + 1);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        double const held = note * (k + 1 == steps.size() ? 3.0 : 2.0);
        Mix(out, note * k, held, Additive(Semitones(f, steps[k]), {{1, 1}, {2, 0.5}, {3, 0.3}, {4, 0.15}}, 0.01, held),
            0.3);
    }
}

void Buzz(Buffer& out, double f, double length, Rng&)
{
    Mix(out, 0, length, Fm(f, 1.0, 2.5, 0.01, length), 0.5);
    Mix(out, 0, length, Fm(f * 1.06, 1.0, 2.5, 0.01, length), 0.3);
}

void Flash(Buffer& out, double f, double length, Rng& rng)
{
    MixNoise(out, rng, length, 9000, 3000, 0.002, length * 0.5, 0.9);
    Mix(out, 0, length, [=](double t) { return std::sin(2 * PI * f * (1 + t) * t) * Envelope(t, 0.05, length); },
        0.15);
}

void Cash(Buffer& out, double f, double length, Rng&)
{
    Mix(out, 0, length, Fm(f, 3.5, 2.0, 0.001, length), 0.35);
    Mix(out, 0.08, length - 0.08, Fm(f * 1.5, 3.5, 2.0, 0.001, length - 0.08), 0.3);
}

/// A film transport: a click every frame at 24 frames a second.
void Rattle(Buffer& out, double f, double length, Rng& rng)
{
    for (double at = 0; at + 0.03 < length; at += 1.0 / 24) {
        Mix(out, at, 0.03, Additive(f * rng.Range(0.9, 1.1), {{1, 1}, {1.7, 0.5}}, 0.001, 0.03), 0.3);
    }
}

/// The effect of the recipe, or nothing when there is no such recipe.
Buffer Effect(std::string const& recipe, double f, double length, Rng& rng)
{
    static std::map<std::string, Recipe> const recipes = {
        {"click", Click},
        {"tick", Tick},
        {"pop", Pop},
        {"chime", Chime},
        {"bell", Bell},
        {"rise", [](Buffer& out, double f, double length, Rng&) { Glide(out, f, length, 2.0); }},
        {"fall", [](Buffer& out, double f, double length, Rng&) { Glide(out, f, length, 0.5); }},
        {"whoosh", Whoosh},
        {"burst", Burst},
        {"fanfare", [](Buffer& out, double f, double length, Rng&) { Arpeggio(out, f, length, {0, 4, 7, 12}); }},
        {"sad", [](Buffer& out, double f, double length, Rng&) { Arpeggio(out, f, length, {7, 3, 0, -5}); }},
        {"buzz", Buzz},
        {"flash", Flash},
        {"cash", Cash},
        {"rattle", Rattle},
    };
    auto const found = recipes.find(recipe);
    if (found == recipes.end()) {
        return Buffer();
    }
    Buffer out(Frames(length) + 1);
    found->second(out, f, length, rng);
    return out;
}

/// Semitones of a chord's root above A, and whether it is minor ("Am", "F#", "Bb").
bool ParseChord(std::string const& chord, int& root, bool& minor)
{
    static std::map<char, int> const letters = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4},
                                                {'G', -2}, {'A', 0},  {'B', 2}};
    if (chord.empty() || letters.count(chord[0]) == 0) {
        return false;
    }
    root = letters.at(chord[0]);
    std::size_t i = 1;
    if (i < chord.size() && (chord[i] == '#' || chord[i] == 'b')) {
        root += chord[i] == '#' ? 1 : -1;
        ++i;
    }
    minor = i < chord.size() && chord[i] == 'm';
    return i + (minor ? 1 : 0) == chord.size();
}

struct Tune {
    std::string name;
    std::string section;
    std::string kind;
    std::string style;
    int tempo = 0;
    int bars = 0;
    std::vector<std::string> chords;
};

void Wind(Buffer& out, std::size_t loop, Rng& rng)
{
    Buffer const noise = Noise(rng, out.size(), 300, 300);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double const t = static_cast<double>(i) / loop;
        out[i] = static_cast<float>(noise[i] * (1.2 + 0.8 * std::sin(2 * PI * 2 * t) * std::sin(2 * PI * 3 * t)));
    }
}

void Projector(Buffer& out, double length, Rng& rng)
{
    for (double at = 0; at < length; at += 1.0 / 24) {
        Mix(out, at, 0.025, Additive(rng.Range(700, 900), {{1, 1}, {1.7, 0.6}}, 0.001, 0.025), 0.25);
    }
    Buffer const hum = Noise(rng, out.size(), 120, 120);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] += hum[i] * 0.5f;
    }
}

/// One bar of a tune: a bass on beats one and three, a soft chord, and a plucked
/// arpeggio of eighths drawn from the chord.
void TuneBar(std::vector<Voice>& out, std::string const& chord, double start, double beat, Rng& rng)
{
    double const a = 220.0;
    int root = 0;
    bool minor = false;
    ParseChord(chord, root, minor);
    std::vector<int> const triad = {0, minor ? 3 : 4, 7};
    for (int half = 0; half < 2; ++half) {
        out.push_back({start + half * 2 * beat, 2 * beat,
                       Additive(Semitones(a / 4, root), {{1, 1}, {2, 0.4}}, 0.01, 2 * beat), 0.35});
    }
    double const bar = 4 * beat;
    for (int step : triad) {
        out.push_back({start, bar * 1.2,
                       Additive(Semitones(a, root + step), {{1, 0.6}, {2, 0.2}, {3, 0.1}}, bar * 0.3, bar * 1.2),
                       0.08});
    }
    for (int eighth = 0; eighth < 8; ++eighth) {
        if (rng.Unit() < 0.2) {
            continue;
        }
        int const step = triad[static_cast<std::size_t>(rng.Int(0, 2))] + 12 * rng.Int(0, 1);
        out.push_back({start + eighth * beat / 2, beat * 1.5,
                       Fm(Semitones(a * 2, root + step), 2.0, 1.2, 0.004, beat * 1.5), 0.12});
    }
}

/// A jingle that plays once: the tune's bars under a bright call up the first chord, and
/// a bell on the last chord's root that rings out; it fades away within its own length.
Buffer Stinger(TaskPool& tasks, Tune const& tune, Rng& rng, double beat, std::size_t length)
{
    Buffer out(length);
    double const a = 220.0;
    std::vector<Voice> bars;
    for (int b = 0; b < tune.bars; ++b) {
        TuneBar(bars, tune.chords[static_cast<std::size_t>(b) % tune.chords.size()], b * 4 * beat, beat, rng);
    }
    MixAll(tasks, out, bars);
    int root = 0;
    bool minor = false;
    ParseChord(tune.chords.front(), root, minor);
    int const call[] = {0, minor ? 3 : 4, 7, 12, 7, 12};
    for (int k = 0; k < 6; ++k) {
        double const held = beat * (k == 5 ? 3.0 : 0.75);
        Mix(out, k * beat / 2, held,
            Additive(Semitones(a * 2, root + call[k]), {{1, 1}, {2, 0.45}, {3, 0.25}, {4, 0.1}}, 0.01, held), 0.22);
    }
    ParseChord(tune.chords.back(), root, minor);
    double const last = (tune.bars - 1) * 4 * beat;
    Mix(out, last, 4 * beat, Fm(Semitones(a * 2, root), 1.4, 2.0, 0.002, 4 * beat), 0.2);
    double const fade = std::min(1.5, length / static_cast<double>(RATE) / 3);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double const left = static_cast<double>(out.size() - i) / RATE;
        if (left < fade) {
            out[i] *= static_cast<float>(left / fade);
        }
    }
    return out;
}

/// The loop is exactly its bars long; what rings past the last bar line wraps to the
/// start, so that the loop plays on without a seam.
Buffer Music(TaskPool& tasks, Tune const& tune, Rng& rng)
{
    double const beat = 60.0 / tune.tempo;
    double const length = tune.bars * 4 * beat;
    std::size_t const loop = static_cast<std::size_t>(std::lround(length * RATE));
    if (tune.style == "stinger") {
        return Stinger(tasks, tune, rng, beat, loop);
    }
    Buffer out(loop + Frames(4));
    if (tune.style == "wind") {
        Wind(out, loop, rng);
    } else if (tune.style == "projector") {
        Projector(out, length, rng);
    } else {
        std::vector<Voice> bars;
        for (int b = 0; b < tune.bars; ++b) {
            TuneBar(bars, tune.chords[static_cast<std::size_t>(b) % tune.chords.size()], b * 4 * beat, beat, rng);
        }
        MixAll(tasks, out, bars);
    }
    for (std::size_t i = loop; i < out.size(); ++i) {
        out[i - loop] += out[i];
    }
    out.resize(loop);
    return out;
}

void Normalise(Buffer& samples, float peak)
{
    float highest = 0;
    for (float const s : samples) {
        highest = std::max(highest, std::fabs(s));
    }
    if (highest > 0) {
        for (float& s : samples) {
            s *= peak / highest;
        }
    }
}

/// The encoded file of a sound: normalised, with a stream serial of its own name.
std::string Encode(ContentContext const& context, std::string const& name, Buffer samples, float quality)
{
    Normalise(samples, 0.8f);
    return VorbisWriter::Encode(samples, RATE, quality, static_cast<std::uint32_t>(context.RngFor(name).Next()));
}

bool WriteSound(ContentContext const& context, ResourceIndex& resources, std::string const& kind,
                std::string const& section, std::string const& name, std::string const& folder,
                std::string const& bytes)
{
    std::string const file = folder + "/" + Lower(name) + ".ogg";
    if (bytes.empty()) {
        context.Log() << "content: can't encode " << name << '\n';
        return false;
    }
    if (!resources.Add(section, XmlElement(kind, name).Set("file", file))) {
        context.Log() << "content: the sound " << name << " is named twice in " << section << '\n';
        return false;
    }
    return context.WriteFile(file, bytes);
}

bool GenerateEffects(ContentContext const& context, ResourceIndex& resources)
{
    InputTable table;
    if (!table.Load(context, "sounds.txt")) {
        return false;
    }
    auto const& rows = table.Rows();
    // Made side by side, each from its own random stream; logged and written in input order.
    std::vector<std::string> files(rows.size());
    std::vector<char> made(rows.size(), 0);
    context.Tasks().ForEach(rows.size(), [&context, &rows, &files, &made](std::size_t i) {
        auto const& f = rows[i].fields;
        int pitch = 0;
        double const length = f.size() == 5 ? std::strtod(f[4].c_str(), nullptr) : 0;
        Rng rng = context.RngFor(f[0]);
        Buffer samples;
        if (f.size() == 5 && InputTable::ToInt(f[3], pitch) && pitch > 20 && length > 0.01 && length <= 10) {
            samples = Effect(f[2], pitch, length, rng);
        }
        if (!samples.empty()) {
            files[i] = Encode(context, f[0], std::move(samples), EFFECT_QUALITY);
            made[i] = 1;
        }
        return true;
    });
    bool ok = true;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!made[i]) {
            context.Log() << "content: sounds.txt, line " << rows[i].line
                          << ": want name, section, a known recipe, pitch and length\n";
            ok = false;
            continue;
        }
        auto const& f = rows[i].fields;
        ok = WriteSound(context, resources, "Sound", f[1], f[0], "sounds", files[i]) && ok;
    }
    return ok;
}

bool ParseTune(InputTable::Row const& row, Tune& tune)
{
    auto const& f = row.fields;
    bool valid = f.size() == 7 && (f[2] == "Stream" || f[2] == "Sound") &&
                 (f[3] == "tune" || f[3] == "stinger" || f[3] == "wind" || f[3] == "projector") && InputTable::ToInt(f[4], tune.tempo) &&
                 tune.tempo >= 30 && tune.tempo <= 240 && InputTable::ToInt(f[5], tune.bars) && tune.bars >= 1 &&
                 tune.bars <= 128;
    if (!valid) {
        return false;
    }
    std::istringstream chords(f[6]);
    for (std::string chord; chords >> chord;) {
        int root = 0;
        bool minor = false;
        if ((f[3] == "tune" || f[3] == "stinger") && !ParseChord(chord, root, minor)) {
            return false;
        }
        tune.chords.push_back(chord);
    }
    tune.name = f[0];
    tune.section = f[1];
    tune.kind = f[2];
    tune.style = f[3];
    return !tune.chords.empty();
}

bool GenerateMusic(ContentContext const& context, ResourceIndex& resources)
{
    InputTable table;
    if (!table.Load(context, "music.txt")) {
        return false;
    }
    bool ok = true;
    std::vector<Tune> tunes;
    for (auto const& row : table.Rows()) {
        Tune tune;
        if (!ParseTune(row, tune)) {
            context.Log() << "content: music.txt, line " << row.line
                          << ": want name, section, Stream or Sound, style, tempo, bars and chords\n";
            ok = false;
            continue;
        }
        tunes.push_back(tune);
    }
    // Encoding is most of the tool's time: the tunes are made side by side, each from its
    // own random stream, and written in input order. A tune is encoded on one thread, so
    // the longest start first, while the shorter ones can still fill the other cores.
    std::vector<std::size_t> order(tunes.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto const length = [&tunes](std::size_t i) { return tunes[i].bars * 60.0 / tunes[i].tempo; };
    std::stable_sort(order.begin(), order.end(),
                     [&length](std::size_t a, std::size_t b) { return length(a) > length(b); });
    std::vector<std::string> files(tunes.size());
    context.Tasks().ForEach(tunes.size(), [&context, &tunes, &files, &order](std::size_t k) {
        std::size_t const i = order[k];
        Rng rng = context.RngFor(tunes[i].name);
        files[i] = Encode(context, tunes[i].name, Music(context.Tasks(), tunes[i], rng), MUSIC_QUALITY);
        return true;
    });
    for (std::size_t i = 0; i < tunes.size(); ++i) {
        ok = WriteSound(context, resources, tunes[i].kind, tunes[i].section, tunes[i].name, "music", files[i]) && ok;
    }
    return ok;
}

} // namespace

bool GenerateSounds(ContentContext const& context, ResourceIndex& resources)
{
    return context.Tasks().RunAll({[&context, &resources] { return GenerateEffects(context, resources); },
                                   [&context, &resources] { return GenerateMusic(context, resources); }});
}

} // namespace Varnel5Content
