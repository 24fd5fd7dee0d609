// The solver's numbers against closed forms and hand-computed values: the
// power balance, the mass law across a single wall, openings that let more
// through as they widen, absorption, copies, and energy conservation.
#include <gtest/gtest.h>

#include <cmath>

#include "companions/solver/Acoustics.h"
#include "companions/solver/PowerBalance.h"
#include "companions/solver/SeaData.h"
#include "companions/solver/TrimDatabase.h"
#include "tests/companions/solver/SolverTestSupport.h"

using namespace vq::solver;
using vqtest::Held;

namespace {

// Turns a frequency in Hz into the angular frequency ω that the power balance needs.
constexpr double kTwoPi = 2 * kPi;

// A project whose one model project is the given model, with 1 W into subsystem "source".
Held<Project> projectOf(const SeaModel& model, const std::string& source) {
    // The power is filed under the name "1W", which tests must use when they ask for levels.
    Held<Project> p(new Project);
    p->addModel(vqtest::makeModel(model));
    p->setInputPower("1W", {{source, filledSpectrum(1.0)}});
    return p;
}

} // namespace

// The closed form comes from the second equation, which gives E2/E1, put into the first. Nothing
// but η differs between the subsystems, so ω is the only quantity that varies from band to band.
TEST(PowerBalance, TwoSubsystemsSolveAsByHand) {
    // ω(η1 + η12)E1 − ωη21 E2 = P1 and ω(η2 + η21)E2 − ωη12 E1 = 0.
    const double eta1 = 0.01, eta2 = 0.03, eta12 = 0.004, eta21 = 0.002;
    std::vector<Spectrum> internal = {filledSpectrum(eta1), filledSpectrum(eta2)};
    PairCoupling c;
    c.a = 0;
    c.b = 1;
    // ab is the loss factor from a to b and ba the one back. Their values differ, so a solver that
    // mixed up the two directions would miss the expected energies.
    c.ab = filledSpectrum(eta12);
    c.ba = filledSpectrum(eta21);
    std::vector<Spectrum> power = {filledSpectrum(1.0), filledSpectrum(0.0)};
    std::vector<Spectrum> e = solvePowerBalance(internal, {c}, power);
    for (int b = 0; b < kBandCount; ++b) {
        double w = kTwoPi * bandCentres()[static_cast<size_t>(b)];
        // With these numbers the ratio is 0.004 / (0.03 + 0.002) = 0.125.
        double e2PerE1 = eta12 / (eta2 + eta21);
        // The bracket is 0.01 + 0.004 - 0.002 * 0.125 = 0.01375, so E1 = 1 / (0.01375 ω) for an
        // input of 1 W.
        double e1 = 1.0 / (w * (eta1 + eta12 - eta21 * e2PerE1));
        EXPECT_NEAR(e[0][static_cast<size_t>(b)], e1, 1e-12 * e1);
        EXPECT_NEAR(e[1][static_cast<size_t>(b)], e1 * e2PerE1, 1e-12 * e1);
    }
}

TEST(Acoustics, MassLawIsTheFieldIncidenceLawForHeavyWallsAndNeverExceedsOne) {
    for (double m : {7.85, 20.0})
        for (double f : {400.0, 1000.0, 4000.0}) {
            // The transmission is a ratio of powers, so the transmission loss in dB is minus ten
            // times its logarithm.
            double tl = -10 * std::log10(massLawTransmission(m, f));
            // The 5 dB taken off the normal-incidence mass law is the usual correction for field
            // incidence.
            double law = 20 * std::log10(kPi * f * m / (kAirDensity * kSoundSpeed)) - 5;
            EXPECT_NEAR(tl, law, 0.05) << m << " kg/m² at " << f << " Hz";
        }
    // For an almost weightless wall the logarithmic law would give a negative loss, that is, more
    // power out than in. The function must approach 1 from below instead.
    EXPECT_LE(massLawTransmission(1e-6, 100), 1.0);
    EXPECT_GT(massLawTransmission(1e-6, 100), 0.999);
}

TEST(Acoustics, ALeakLetsMoreThroughAsItWidensAtEveryFrequency) {
    for (double f : bandCentres()) {
        double before = 0;
        // The widths run from 10 µm to just under 5 cm, each 1.5 times the last.
        for (double w = 1e-5; w < 0.05; w *= 1.5) {
            double tau = leakTransmission(w, 0.01, 200, f);
            EXPECT_LE(tau, 1.0);
            // The product of transmission and width is compared, since it stands for the power let
            // through per metre of slit. The transmission alone is not required to rise with the
            // width. Starting from zero, the first product must be positive.
            EXPECT_GT(tau * w, before) << w << " m at " << f << " Hz";
            before = tau * w;
        }
    }
    // A closed slit must give exactly zero. The loop starts above zero width and does not cover
    // this case.
    EXPECT_EQ(leakTransmission(0, 0.01, 0, 1000), 0.0);
}

TEST(Acoustics, ThickerTrimsInsulateAndAbsorbMore) {
    // Builds a felt with a barrier on top, in that order. The side of the layers is left at its
    // default, which is the front, and the side summarized here is the front as well.
    auto side = [](double feltMm, double barrierMm) {
        std::vector<TrimLayer> layers(2);
        layers[0].kind = LayerKind::Porous;
        layers[0].density = 40;
        layers[0].thicknessMm = feltMm;
        layers[1].kind = LayerKind::Barrier;
        layers[1].density = 1800;
        layers[1].thicknessMm = barrierMm;
        return summarizeSide(layers, true);
    };
    for (double f : bandCentres()) {
        // Thin and thick differ in both felt and barrier, so the test claims nothing about either
        // layer alone. The third argument is the gap, zero for both.
        double thin = trimInsertionLoss(side(10, 2), 6.3, 0, f),
               thick = trimInsertionLoss(side(30, 4), 6.3, 0, f);
        EXPECT_GE(thin, 0);
        EXPECT_GT(thick, thin) << f;
        EXPECT_GT(trimInsertionLoss(side(10, 2), 6.3, 5, f), thin) << "a gap decouples a little more";
    }
    std::vector<TrimLayer> felt(1);
    // Kind, density and side keep the defaults of TrimLayer, which make this a porous layer on the
    // front.
    felt[0].thicknessMm = 20;
    EXPECT_GT(trimAbsorption(summarizeSide(felt, true), 2000),
              trimAbsorption(summarizeSide(felt, true), 200));
    EXPECT_EQ(trimAbsorption(summarizeSide(felt, false), 2000), 0.0) << "the felt faces the other side";
    EXPECT_EQ(trimAbsorption(side(20, 3), 2000), 0.0) << "a barrier covers the felt";
}

TEST(Physics, ASingleWallBetweenTwoCavitiesFollowsTheMassLaw) {
    // A heavily damped panel, so that sound passes it almost only by mass law.
    SeaModel model;
    // The wall is 1 m² of steel 1 mm thick, with a loss factor of 0.5. Cavity B gets an absorption
    // of 0.3 on 44 m², which enters the expected level difference below.
    model.subsystems = {vqtest::cavity("A", 20, 44, 0.1), vqtest::cavity("B", 20, 44, 0.3),
                        vqtest::steelPlate("wall", 1.0, 0.001, "A", "B", 0.5)};
    // Trims go by subsystem index, so there has to be one entry for each of the three subsystems,
    // here left empty for a bare wall.
    model.trims.resize(3);
    Held<Project> p = projectOf(model, "A");
    ModelProject& m = *p->model(0);
    Spectrum a = vqtest::levelOf(m, "1W", "A"), b = vqtest::levelOf(m, "1W", "B");
    double fc = coincidenceFrequency(model.subsystems[2]);
    int checked = 0;
    for (int band = 0; band < kBandCount; ++band) {
        double f = bandCentres()[static_cast<size_t>(band)];
        // The mass law holds well below coincidence only, so bands above a quarter of that
        // frequency are left out.
        if (f > fc / 4)
            continue;
        // 7.85 kg/m² is the surface mass of 1 mm of steel at 7850 kg/m³.
        double massLaw = 20 * std::log10(kPi * f * 7.85 / (kAirDensity * kSoundSpeed)) - 5;
        // The room term is 10 log10(0.3 * 44 / 1.0) = 10 log10(13.2), about 11.2 dB on top of the
        // mass law.
        double expected = massLaw + 10 * std::log10(0.3 * 44 / 1.0); // D = TL + 10 log10(A_B / S)
        EXPECT_NEAR(a[static_cast<size_t>(band)] - b[static_cast<size_t>(band)], expected, 1.0) << f << " Hz";
        ++checked;
    }
    // Guards against passing by skipping: if the coincidence frequency came out far too low, the
    // loop would compare few bands or none.
    EXPECT_GE(checked, 15);
}

TEST(Physics, TheLevelDifferenceAcrossALeakGrowsWithItsWidth) {
    Held<Project> p = vqtest::sampleVehicle();
    ModelProject* sealed = p->copyModel(0, "FULLMASK");
    Trims* dash = sealed->trimsOf("ダッシュパネル");
    // Deleting always at index 0 empties the list without having to adjust an index as the
    // remaining leaks move up.
    while (dash->leakCount() > 0)
        dash->deleteLeak(0);
    sealed->updateAsea();
    Spectrum base = vqtest::levelOf(*sealed, "engine", "車室前部");
    Spectrum before = base;
    for (double width : {0.001, 0.002, 0.004, 0.008, 0.016}) {
        // Each width gets a new copy of model 0, which was never sealed, so its other leaks are
        // present alongside the one being varied.
        ModelProject* open = p->copyModel(0, "ダッシュグロメット");
        open->trimsOf("ダッシュパネル")->leakNamed("ダッシュグロメット")->setParams(0.005, width, 0.05, 0);
        open->updateAsea();
        Spectrum now = vqtest::levelOf(*open, "engine", "車室前部");
        // The sealed level is taken off both sides, so the condition is that each width is louder
        // than the one before. In the first round before equals base, so the narrowest opening
        // must already be louder than the sealed model.
        for (size_t b = 0; b < now.size(); ++b)
            EXPECT_GT(now[b] - base[b], before[b] - base[b]) << width << " m, band " << b;
        before = now;
        // The copy just made is the last model, so removing it leaves the indexes of the others
        // alone. The pointer open must not be used after this.
        p->removeModel(p->modelCount() - 1);
    }
}

TEST(Physics, MoreAbsorptionLowersACavitysLevel) {
    Held<Project> p = vqtest::sampleVehicle();
    // The model is changed as a copy and added as a second model project. Model 0 stays as it is,
    // and both see the same "engine" power.
    SeaModel model = p->model(0)->physicalModel();
    Spectrum before = vqtest::levelOf(*p->model(0), "engine", "車室前部");
    model.subsystems[static_cast<size_t>(model.indexOf("車室前部"))].absorption = 0.4;
    p->addModel(vqtest::makeModel(model, "absorbent"));
    Spectrum after = vqtest::levelOf(*p->model(1), "engine", "車室前部");
    // The fall must be more than 0.5 dB in each band, not merely on average.
    for (size_t b = 0; b < after.size(); ++b)
        EXPECT_LT(after[b], before[b] - 0.5) << b;
}

TEST(Physics, AnUnchangedCopyDiffersByExactlyNothing) {
    Held<Project> p = vqtest::sampleVehicle();
    // Comparisons between a model and its changed copy rest on this: if copying alone moved a
    // level, even by rounding, that would be mistaken for the effect of a change. Hence the test
    // for exact zero.
    ModelProject* copy = p->copyModel(0, "VQ");
    for (const char* power : {"engine", "road", "exterior"})
        for (const Subsystem& s : p->model(0)->subsystems()) {
            Spectrum a = vqtest::levelOf(*p->model(0), power, s.name.c_str());
            Spectrum b = vqtest::levelOf(*copy, power, s.name.c_str());
            for (size_t band = 0; band < a.size(); ++band)
                ASSERT_EQ(b[band] - a[band], 0.0) << power << " " << s.name << " " << band;
        }
}

// Power passed from one subsystem to another is a loss for the first and a gain for the second, so
// the exchange cancels in the sum over all subsystems. What remains is that the input equals the
// internal losses, ω η E added up.
TEST(Physics, InputPowerEqualsDissipatedPower) {
    Held<Project> p = vqtest::sampleVehicle();
    ModelProject& m = *p->model(0);
    for (const char* power : {"engine", "road"}) {
        ResultData* r = m.solve(power);
        CouplingSet c = m.effectiveCouplings();
        PowerTable in = p->findInputPower(power)->powers();
        for (int b = 0; b < kBandCount; ++b) {
            double w = kTwoPi * bandCentres()[static_cast<size_t>(b)], put = 0, lost = 0;
            for (const auto& [name, watts] : in)
                put += watts[static_cast<size_t>(b)];
            // Energies and internal loss factors share the subsystem index. A loss factor below
            // kMinLossFactor counts as that floor, so the balance closes only if the energies were
            // solved with the same floor.
            for (size_t i = 0; i < c.internal.size(); ++i)
                lost += w * std::max(c.internal[i][static_cast<size_t>(b)], kMinLossFactor) *
                        r->subsystems()[i].energy[static_cast<size_t>(b)];
            // The tolerance scales with the input, one part in 10^9, because the powers can differ
            // widely between bands.
            EXPECT_NEAR(lost, put, 1e-9 * put) << power << " band " << b;
        }
    }
}

TEST(Physics, EveryLevelOfTheSampleIsFiniteAndTheTrimsFaceTheRightWay) {
    Held<Project> p = vqtest::sampleVehicle();
    ModelProject& m = *p->model(0);
    for (const char* power : {"engine", "road", "exterior"})
        for (const Subsystem& s : m.subsystems())
            for (double level : vqtest::levelOf(m, power, s.name.c_str()))
                EXPECT_TRUE(std::isfinite(level)) << power << " " << s.name;
    // The engine room is louder than the cabin behind the dash, and the cabin than the trunk.
    Spectrum engine = vqtest::levelOf(m, "engine", "エンジンルーム"),
             cabin = vqtest::levelOf(m, "engine", "車室前部"),
             trunk = vqtest::levelOf(m, "engine", "トランク");
    for (size_t b = 0; b < engine.size(); ++b) {
        // The dash must keep the cabin more than 10 dB below the engine room. A trim or leak that
        // let nearly all the sound through would fail here, although its levels would still be
        // finite.
        EXPECT_GT(engine[b], cabin[b] + 10) << b;
        EXPECT_GT(cabin[b], trunk[b]) << b;
    }
}

namespace {

// A grid of cavities with a steel panel between each two neighbours and one
// to the free field, the panels of a row joined along their edges, every
// fourth one trimmed: rows x columns cavities.
SeaModel panelGrid(int rows, int columns) {
    SeaModel m;
    auto name = [&](int r, int c) { return "c" + std::to_string(r) + "," + std::to_string(c); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            m.subsystems.push_back(vqtest::cavity(name(r, c), 1.0 + 0.1 * ((r + c) % 5), 6, 0.1 + 0.01 * c));
    int plates = 0;
    auto plate = [&](const std::string& a, const std::string& b) {
        m.subsystems.push_back(
            vqtest::steelPlate("p" + std::to_string(plates), 0.5 + 0.1 * (plates % 3), 0.0008, a, b));
        if (plates > 0 && plates % 5 != 0)
            m.lineJunctions.push_back({"p" + std::to_string(plates - 1), "p" + std::to_string(plates), 0.7});
        ++plates;
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            plate(name(r, c), c + 1 < columns ? name(r, c + 1) : "");
            if (r + 1 < rows)
                plate(name(r, c), name(r + 1, c));
        }
    m.trims.resize(m.subsystems.size());
    for (size_t i = 0; i < m.subsystems.size(); i += 4)
        if (m.subsystems[i].isPlate()) {
            TrimLayer felt;
            felt.kind = LayerKind::Porous;
            felt.density = 40;
            felt.thicknessMm = 15;
            m.trims[i].layers.push_back(felt);
        }
    return m;
}

} // namespace

TEST(PowerBalance, SparseAndDenseSolvesAgreeOnATableOfModels) {
    struct Case {
        const char* what;
        SeaModel model;
        bool chosenSparse; // what Choose takes for it
    };
    Held<Project> vehicle = vqtest::sampleVehicle();
    Case cases[] = {
        {"sample vehicle", vehicle->model(0)->physicalModel(), false},
        {"grid of 4 x 5 cavities", panelGrid(4, 5), false},
        {"grid of 8 x 12 cavities", panelGrid(8, 12), true},
        {"row of 1 x 60 cavities", panelGrid(1, 60), true},
    };
    for (Case& c : cases) {
        CouplingSet couplings = deriveCouplings(c.model);
        // Magnified couplings one way only, so that the matrix is not reciprocal.
        for (size_t k = 0; k < couplings.pairs.size(); k += 3)
            for (double& eta : couplings.pairs[k].ab)
                eta *= 3.5;
        EXPECT_EQ(solvesSparse(couplings.internal.size(), couplings.pairs.size()), c.chosenSparse) << c.what;
        std::vector<Spectrum> power(couplings.internal.size(), filledSpectrum(0));
        power[0] = filledSpectrum(1.0);
        power[power.size() / 2] = filledSpectrum(0.25);
        std::vector<Spectrum> dense =
            solvePowerBalance(couplings.internal, couplings.pairs, power, BalanceSolve::Dense);
        std::vector<Spectrum> sparse =
            solvePowerBalance(couplings.internal, couplings.pairs, power, BalanceSolve::Sparse);
        for (size_t i = 0; i < dense.size(); ++i)
            for (size_t b = 0; b < static_cast<size_t>(kBandCount); ++b)
                ASSERT_NEAR(sparse[i][b], dense[i][b], 1e-9 * dense[i][b])
                    << c.what << ": subsystem " << i << ", band " << b;
    }
}

TEST(HseaData, ACavitysInsertionLossesAreThoseOfThePlatesOnItsSidesAndZeroElsewhere) {
    SeaModel grid = panelGrid(3, 3);
    Held<Project> p = projectOf(grid, "c0,0");
    ModelProject& m = *p->model(0);
    for (size_t c = 0; c < grid.subsystems.size(); ++c) {
        if (grid.subsystems[c].isPlate())
            continue;
        CQoCavityFunc* il = m.hsea()->cavityInsertionLoss(grid.subsystems[c].name.c_str());
        ASSERT_NE(il, nullptr);
        ASSERT_EQ(il->GetSubsystemCount(), grid.subsystems.size());
        for (size_t j = 0; j < grid.subsystems.size(); ++j) {
            Spectrum want = sideInsertionLoss(grid, static_cast<int>(j), static_cast<int>(c));
            for (int b = 0; b < kBandCount; ++b)
                EXPECT_EQ(il->DataValue(static_cast<UINT>(b), static_cast<UINT>(j)),
                          want[static_cast<size_t>(b)])
                    << grid.subsystems[c].name << " / " << grid.subsystems[j].name;
        }
    }
    EXPECT_EQ(m.hsea()->cavityInsertionLoss("p0"), nullptr); // a plate has none
    EXPECT_EQ(m.hsea()->cavityInsertionLoss("nothing"), nullptr);
}
