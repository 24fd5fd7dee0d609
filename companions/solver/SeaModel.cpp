/*
 * Checks an SEA model and turns its geometry, materials and trims into loss factors per band.
 * deriveCouplings validates first, because the later steps divide by volumes, areas and masses and
 * index by looked-up names without testing them again. It then sets the internal damping of each
 * subsystem, and plates, line junctions and openings add to that damping and to one shared
 * collection of pair sums. The pairs come out sorted by subsystem index, ready to be stored as
 * functions. sideInsertionLoss stands apart and gives the trim loss between one plate and one
 * cavity.
 */
#include "companions/solver/SeaModel.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <unordered_map>

#include "companions/solver/Acoustics.h"
#include "companions/vqnrb/TextRecords.h"

namespace vq::solver {

namespace {

// The subsystems by name (the first of a name), so that a model of thousands
// of subsystems is not searched name by name.
class NameIndex {
public:
    explicit NameIndex(const SeaModel& model) {
        m_index.reserve(model.subsystems.size());
        // try_emplace keeps the first index of a repeated name, and validateModel finds duplicates
        // through that: for A, B, A the third entry looks up 0 instead of 2.
        for (size_t i = 0; i < model.subsystems.size(); ++i)
            m_index.try_emplace(model.subsystems[i].name, static_cast<int>(i));
    }
    // Index of the subsystem of that name (exact), or -1.
    int operator()(const std::string& name) const {
        auto it = m_index.find(name);
        return it == m_index.end() ? -1 : it->second;
    }

private:
    std::unordered_map<std::string, int> m_index;
};

// Infinity and NaN fail here too, so no accepted dimension can carry them into the loss factors.
bool positive(double x) {
    return std::isfinite(x) && x > 0;
}
bool nonNegative(double x) {
    return std::isfinite(x) && x >= 0;
}

// Returns the first complaint, or an empty string when the plate is usable.
std::string checkPlate(const SeaModel& model, const NameIndex& indexOf, const Subsystem& s) {
    if (!positive(s.area) || !positive(s.thickness) || !positive(s.density) || !positive(s.youngsModulus))
        return "plate \"" + s.name + "\" needs a positive area, thickness, density and Young's modulus";
    if (!std::isfinite(s.poisson) || s.poisson < 0 || s.poisson >= 0.5)
        return "plate \"" + s.name + "\" needs a Poisson ratio from 0 up to 0.5";
    if (!nonNegative(s.dlf))
        return "plate \"" + s.name + "\" has a negative damping loss factor";
    // An empty side means that the plate faces the free field, which is allowed. A named side must
    // be a cavity, so addPlate can read a volume from each index that is not -1.
    for (const std::string* side : {&s.surfaceCavity, &s.otherCavity}) {
        if (side->empty())
            continue;
        int c = indexOf(*side);
        if (c < 0 || model.subsystems[static_cast<size_t>(c)].isPlate())
            return "plate \"" + s.name + "\": \"" + *side + "\" is no cavity of the model";
    }
    return {};
}

std::string checkTrim(const Subsystem& s, const PlateTrim& trim) {
    for (const TrimLayer& l : trim.layers)
        if (!nonNegative(l.density) || !nonNegative(l.thicknessMm))
            return "a layer of plate \"" + s.name + "\" has a negative thickness or density";
    for (const LeakParams& leak : trim.leaks) {
        if (!nonNegative(leak.width) || !nonNegative(leak.depth) || !nonNegative(leak.length) ||
            !nonNegative(leak.flowResistance))
            return "leak \"" + leak.name + "\" of plate \"" + s.name +
                   "\" has a negative or invalid dimension";
        // Band widths are all or nothing: an empty list or exactly kBandCount values, since a
        // shorter list would leave some bands without a width.
        if (!leak.bandWidths.empty() && leak.bandWidths.size() != static_cast<size_t>(kBandCount))
            return "leak \"" + leak.name + "\" of plate \"" + s.name +
                   "\" needs a width for every band or none";
        for (double w : leak.bandWidths)
            if (!nonNegative(w))
                return "leak \"" + leak.name + "\" of plate \"" + s.name + "\" has a negative band width";
    }
    return {};
}

// The loss factors of every coupled pair, made on first use and listed in pair order.
class PairSums {
public:
    // The loss factors from subsystem x to subsystem y, one per band (a reference that stays valid).
    Spectrum& from(int x, int y) {
        // The pair is stored once with the lower index as a, and the order of the arguments picks
        // the direction: from(5, 2) finds the pair (2, 5) and returns its ba. x and y must differ,
        // which the callers ensure.
        PairCoupling& p = pair(x, y);
        return x < y ? p.ab : p.ba;
    }
    void add(int x, int y, int band, double eta) { from(x, y)[static_cast<size_t>(band)] += eta; }
    std::vector<PairCoupling> take() {
        std::vector<PairCoupling> out;
        out.reserve(m_pairs.size());
        for (auto& [key, p] : m_pairs)
            out.push_back(p);
        return out;
    }

private:
    PairCoupling& pair(int x, int y) {
        int a = std::min(x, y), b = std::max(x, y);
        // Zeroes only a new pair; doing it on each visit would wipe what earlier plates, junctions
        // or openings had added.
        auto [it, added] = m_pairs.try_emplace({a, b});
        if (added) {
            it->second.a = a;
            it->second.b = b;
            it->second.ab.fill(0);
            it->second.ba.fill(0);
        }
        return it->second;
    }
    // Adding to a std::map leaves references to its elements valid, and addPlate and
    // addLineJunction hold such references while more pairs are made. A vector here would break
    // them. The sorted keys also fix the order of take().
    std::map<std::pair<int, int>, PairCoupling> m_pairs;
};

// c0·T/(8π f V): the loss factor of a cavity of volume V through a transmitting area T.
double areaLoss(double transmittingArea, double f, double volume) {
    // Inverse in both frequency and volume: twice the volume gives half the loss factor. The
    // volume must be above 0, which validateModel ensures for cavities.
    return kSoundSpeed * transmittingArea / (8.0 * kPi * f * volume);
}

// Sums transmission times open area, so the result is an equivalent area that can be added to the
// panel's own. The band's width counts twice, in the transmission and in the area.
double leakArea(const std::vector<LeakParams>& leaks, int band, double f) {
    double area = 0;
    for (const LeakParams& leak : leaks) {
        double w = leak.widthInBand(band);
        area += leakTransmission(w, leak.depth, leak.flowResistance, f) * w * leak.length;
    }
    return area;
}

void addCavityDamping(const SeaModel& model, CouplingSet& out) {
    const Spectrum& f = bandCentres();
    for (size_t i = 0; i < model.subsystems.size(); ++i) {
        const Subsystem& s = model.subsystems[i];
        // Assigns where addPlate adds, so it has to run before any plate is handled. A plate
        // starts from its own loss factor, the same in each band; a cavity from its absorbing
        // surface.
        for (int b = 0; b < kBandCount; ++b)
            out.internal[i][static_cast<size_t>(b)] =
                s.isPlate() ? s.dlf : areaLoss(s.absorption * s.surface, f[static_cast<size_t>(b)], s.volume);
    }
}

// Radiation of a plate into the cavities on its sides (or the free field),
// the trims' absorption and damping, and the paths from cavity to cavity through it.
void addPlate(const SeaModel& model, const NameIndex& indexOf, int p, PairSums& pairs, CouplingSet& out) {
    const Subsystem& plate = model.subsystems[static_cast<size_t>(p)];
    const PlateTrim& trim = model.trims[static_cast<size_t>(p)];
    const Spectrum& freq = bandCentres();
    double mass = plate.mass(), m2 = plate.surfaceDensity(), np = plateModalDensity(plate),
           gap = trim.gapMm();
    // -1 stands for the free field: names are not empty in a valid model, so an empty side finds
    // nothing.
    int sides[2] = {indexOf(plate.surfaceCavity), indexOf(plate.otherCavity)};
    SideTrim trims[2] = {summarizeSide(trim.layers, true), summarizeSide(trim.layers, false)};
    Spectrum& own = out.internal[static_cast<size_t>(p)];
    // The trims on both sides damp the plate, whether or not there is a cavity behind them.
    for (int s = 0; s < 2; ++s)
        for (double& eta : own)
            eta += addedDamping(trims[s], m2);
    // The pairs this plate adds to, looked up once for all bands.
    Spectrum* toCavity[2] = {nullptr, nullptr};
    Spectrum* fromCavity[2] = {nullptr, nullptr};
    for (int s = 0; s < 2; ++s)
        if (sides[s] >= 0) {
            toCavity[s] = &pairs.from(p, sides[s]);
            fromCavity[s] = &pairs.from(sides[s], p);
        }
    // Sound can pass from cavity to cavity only if both sides have one and they differ. The test
    // also keeps PairSums from being asked for a pair of a cavity with itself.
    bool between = sides[0] >= 0 && sides[1] >= 0 && sides[0] != sides[1];
    Spectrum* through01 = between ? &pairs.from(sides[0], sides[1]) : nullptr;
    Spectrum* through10 = between ? &pairs.from(sides[1], sides[0]) : nullptr;

    for (int b = 0; b < kBandCount; ++b) {
        double f = freq[static_cast<size_t>(b)], omega = 2 * kPi * f;
        // Radiation loss factor of one face, air impedance times efficiency times area over omega
        // times mass. It is used for each side in turn.
        double radiation =
            kAirDensity * kSoundSpeed * radiationEfficiency(plate, f) * plate.area / (omega * mass);
        double il[2] = {trimInsertionLoss(trims[0], m2, gap, f), trimInsertionLoss(trims[1], m2, gap, f)};
        for (int s = 0; s < 2; ++s) {
            int c = sides[s];
            if (c < 0) {
                // What is radiated into the free field does not come back, so it counts as damping
                // of the plate. The trim's insertion loss is not applied on this side.
                own[static_cast<size_t>(b)] += radiation;
                continue;
            }
            const Subsystem& cavity = model.subsystems[static_cast<size_t>(c)];
            // The insertion loss is in decibels of power: 20 dB leaves a hundredth of the
            // radiation. The way back from the cavity is scaled by the ratio of modal densities,
            // so that n1 · eta12 = n2 · eta21 holds for the pair.
            double pc = radiation * std::pow(10.0, -il[s] / 10.0);
            (*toCavity[s])[static_cast<size_t>(b)] += pc;
            (*fromCavity[s])[static_cast<size_t>(b)] += pc * np / cavityModalDensity(cavity.volume, f);
            // The trim facing the cavity also absorbs sound in it, over the whole plate area, and
            // so raises the cavity's own damping.
            out.internal[static_cast<size_t>(c)][static_cast<size_t>(b)] +=
                areaLoss(trimAbsorption(trims[s], f) * plate.area, f, cavity.volume);
        }
        // Sound that passes the panel without exciting its modes, and through its leaks.
        double through = massLawTransmission(m2, f) * std::pow(10.0, -(il[0] + il[1]) / 10.0) * plate.area +
                         leakArea(trim.leaks, b, f);
        // The same transmitting area serves both directions, each divided by the volume of the
        // cavity the sound leaves. With 10 and 40 m³, the factor out of the smaller cavity is four
        // times the other.
        if (between) {
            (*through01)[static_cast<size_t>(b)] +=
                areaLoss(through, f, model.subsystems[static_cast<size_t>(sides[0])].volume);
            (*through10)[static_cast<size_t>(b)] +=
                areaLoss(through, f, model.subsystems[static_cast<size_t>(sides[1])].volume);
        } else {
            // With one cavity and a free field, the sound that passes is lost and damps the
            // cavity. If both sides name the same cavity it stays inside, so nothing is added.
            for (int c : sides)
                if (c >= 0 && sides[0] != sides[1])
                    out.internal[static_cast<size_t>(c)][static_cast<size_t>(b)] +=
                        areaLoss(through, f, model.subsystems[static_cast<size_t>(c)].volume);
        }
    }
}

// Bending waves across a line junction of two plates; the reverse direction by reciprocity.
void addLineJunction(const SeaModel& model, const NameIndex& indexOf, const LineJunction& j,
                     PairSums& pairs) {
    // Both lookups succeed because validateModel has refused junctions with unknown names; the
    // indices are used unchecked.
    int i1 = indexOf(j.first), i2 = indexOf(j.second);
    const Subsystem& p1 = model.subsystems[static_cast<size_t>(i1)];
    const Subsystem& p2 = model.subsystems[static_cast<size_t>(i2)];
    double n1 = plateModalDensity(p1), n2 = plateModalDensity(p2);
    const Spectrum& freq = bandCentres();
    Spectrum& forward = pairs.from(i1, i2);
    Spectrum& backward = pairs.from(i2, i1);
    for (int b = 0; b < kBandCount; ++b) {
        double omega = 2 * kPi * freq[static_cast<size_t>(b)];
        // Bending wave speed of a thin plate, which grows with the square root of frequency, so it
        // has to be worked out per band.
        double cb1 = std::sqrt(omega * longitudinalSpeed(p1) * p1.thickness / std::sqrt(12.0));
        double cb2 = std::sqrt(omega * longitudinalSpeed(p2) * p2.thickness / std::sqrt(12.0));
        double z1 = p1.surfaceDensity() * cb1, z2 = p2.surfaceDensity() * cb2;
        // Equal impedances give the highest value, 2 · 1 · 1 / 4 = 0.5: half is transmitted. An
        // impedance ratio of 3 gives 2 · 3 / 16 = 0.375.
        double tau = 2.0 * z1 * z2 / ((z1 + z2) * (z1 + z2));
        double eta12 = 2.0 * cb1 * j.length * tau / (kPi * omega * p1.area);
        // Added, not assigned, so several junctions between the same two plates sum up.
        forward[static_cast<size_t>(b)] += eta12;
        backward[static_cast<size_t>(b)] += eta12 * n1 / n2;
    }
}

} // namespace

double PlateTrim::gapMm() const {
    // The plate's own gap wins over the worksheet's, and text that is no number counts as not
    // given. An own gap of 0 is a number and does not fall through to the worksheet.
    if (auto own = text::parseNumber(gap))
        return *own;
    if (auto sheet = text::parseNumber(worksheetGap))
        return *sheet;
    return 0.0;
}

// Searches one by one, which suits a single lookup; the loops in this code use NameIndex, which
// gives the same answer.
int SeaModel::indexOf(const std::string& name) const {
    for (size_t i = 0; i < subsystems.size(); ++i)
        if (subsystems[i].name == name)
            return static_cast<int>(i);
    return -1;
}

std::string validateModel(const SeaModel& model) {
    // Tested first because the trims are indexed by subsystem from here on.
    if (model.trims.size() != model.subsystems.size())
        return "the model has no trim list for its subsystems";
    NameIndex indexOf(model);
    // All names are settled before any plate is checked, since the checks below look up cavities
    // by name and need each name to mean one subsystem.
    for (size_t i = 0; i < model.subsystems.size(); ++i) {
        const Subsystem& s = model.subsystems[i];
        if (s.name.empty())
            return "a subsystem has no name";
        if (indexOf(s.name) != static_cast<int>(i))
            return "the subsystem name \"" + s.name + "\" is used twice";
    }
    for (size_t i = 0; i < model.subsystems.size(); ++i) {
        const Subsystem& s = model.subsystems[i];
        if (s.isPlate()) {
            if (std::string e = checkPlate(model, indexOf, s); !e.empty())
                return e;
            if (std::string e = checkTrim(s, model.trims[i]); !e.empty())
                return e;
        } else {
            if (!positive(s.volume) || !nonNegative(s.surface))
                return "cavity \"" + s.name + "\" needs a positive volume and a surface";
            if (!std::isfinite(s.absorption) || s.absorption < 0 || s.absorption > 1)
                return "cavity \"" + s.name + "\" needs an absorption coefficient from 0 to 1";
            // Trims are listed for every subsystem to keep the indices aligned, so a cavity has an
            // entry too, but its layers and leaks must be empty.
            const PlateTrim& t = model.trims[i];
            if (!t.layers.empty() || !t.leaks.empty())
                return "cavity \"" + s.name + "\" cannot carry a trim";
        }
    }
    for (const Opening& o : model.openings) {
        int a = indexOf(o.first), b = indexOf(o.second);
        // The index tests stand first so that -1 is never used to reach into subsystems.
        if (a < 0 || b < 0 || a == b || model.subsystems[static_cast<size_t>(a)].isPlate() ||
            model.subsystems[static_cast<size_t>(b)].isPlate())
            return "an opening must join two different cavities: \"" + o.first + "\", \"" + o.second + "\"";
        if (!positive(o.area))
            return "the opening of \"" + o.first + "\" and \"" + o.second + "\" needs a positive area";
    }
    for (const LineJunction& j : model.lineJunctions) {
        int a = indexOf(j.first), b = indexOf(j.second);
        if (a < 0 || b < 0 || a == b || !model.subsystems[static_cast<size_t>(a)].isPlate() ||
            !model.subsystems[static_cast<size_t>(b)].isPlate())
            return "a line junction must join two different plates: \"" + j.first + "\", \"" + j.second +
                   "\"";
        if (!positive(j.length))
            return "the line junction of \"" + j.first + "\" and \"" + j.second +
                   "\" needs a positive length";
    }
    return {};
}

// Throws std::invalid_argument with the validation message, before anything is computed.
CouplingSet deriveCouplings(const SeaModel& model) {
    if (std::string error = validateModel(model); !error.empty())
        throw std::invalid_argument(error);
    CouplingSet out;
    // Sized for all subsystems up front, because a plate also adds damping to the cavities beside
    // it, whatever their index.
    out.internal.assign(model.subsystems.size(), filledSpectrum(0));
    addCavityDamping(model, out);
    NameIndex indexOf(model);
    PairSums pairs;
    for (size_t p = 0; p < model.subsystems.size(); ++p)
        if (model.subsystems[p].isPlate())
            addPlate(model, indexOf, static_cast<int>(p), pairs, out);
    for (const LineJunction& j : model.lineJunctions)
        addLineJunction(model, indexOf, j, pairs);
    for (const Opening& o : model.openings) {
        int a = indexOf(o.first), b = indexOf(o.second);
        for (int band = 0; band < kBandCount; ++band) {
            double f = bandCentres()[static_cast<size_t>(band)];
            // The full open area transmits. Each direction divides by the volume of the cavity it
            // starts from, as for sound passing through a plate.
            pairs.add(a, b, band, areaLoss(o.area, f, model.subsystems[static_cast<size_t>(a)].volume));
            pairs.add(b, a, band, areaLoss(o.area, f, model.subsystems[static_cast<size_t>(b)].volume));
        }
    }
    out.pairs = pairs.take();
    return out;
}

// Zero in all bands if the first index is no plate, the cavity index is negative or the cavity
// does not touch the plate. The plate index itself must be valid.
Spectrum sideInsertionLoss(const SeaModel& model, int plate, int cavity) {
    Spectrum il = filledSpectrum(0);
    const Subsystem& p = model.subsystems[static_cast<size_t>(plate)];
    if (!p.isPlate() || cavity < 0)
        return il;
    const std::string& name = model.subsystems[static_cast<size_t>(cavity)].name;
    const PlateTrim& trim = model.trims[static_cast<size_t>(plate)];
    double m2 = p.surfaceDensity(), gap = trim.gapMm();
    for (bool front : {true, false}) {
        // Sides are matched by name, as the plate stores them, and the matching side decides which
        // of the trim's layers are summarized.
        if ((front ? p.surfaceCavity : p.otherCavity) != name)
            continue;
        SideTrim side = summarizeSide(trim.layers, front);
        for (int b = 0; b < kBandCount; ++b)
            il[static_cast<size_t>(b)] +=
                trimInsertionLoss(side, m2, gap, bandCentres()[static_cast<size_t>(b)]);
    }
    return il;
}

} // namespace vq::solver
