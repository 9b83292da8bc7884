#include "observe/night_plan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "apparent/apparent.h"
#include "common/object_numbers.h"
#include "common/output.h"
#include "common/script_file.h"
#include "common/state.h"
#include "observe/gate_verdict.h"
#include "observe/list_target.h"
#include "observe/night_grid.h"
#include "observe/observe.h"
#include "observe/observe_session.h"
#include "observe/pass_record.h"
#include "observe/pass_summary.h"
#include "observe/plan_file.h"
#include "observe/upper_transit.h"
#include "time/civil_date.h"
#include "time/time.h"

namespace {

// The quick model: every record's margins on a grid of the night (every 3 minutes). A margin below
// -SURE_MARGIN_DEG at a grid point means the rule fails there whatever the small
// differences between the model and the gate's own reduction; such a record cannot keep a
// slot that holds the point. The rest are put through the gate, which decides.
constexpr double GRID_STEP_DAYS = 3.0 / 1440.0;
constexpr double SURE_MARGIN_DEG = 0.05;
constexpr double AZ_TOLERANCE_DEG = 0.05;
constexpr int MARGIN_CLIP_CD = 30000;  // margins are kept in centidegrees, clipped to this
// How far the dusk and dawn searches step, days, and how far they look.
constexpr double TWILIGHT_STEP_DAYS = 10.0 / 1440.0;
constexpr double TWILIGHT_SEARCH_DAYS = 2.0;
// A planned night covers at most this many days and this many slots; a longer count is cut
// (with a warning), since the plan looks at every slot for every record.
constexpr double PLAN_MAX_DAYS = 2.0;
constexpr int PLAN_MAX_SLOTS = 10000;

struct Kept {
    catstar star;                       // the record as the pass record and the chart take it
    ListTarget target;                  // what the gate computes: a star, or a moving body
    std::string header;                 // its header block, written with its slot
    double place[3] = {0.0, 0.0, 0.0};  // a star's apparent geocentric place at the night's middle
    // A moving body's apparent geocentric place at every grid point (empty for a star).
    std::vector<std::array<double, 3>> places;
    std::vector<std::int16_t> margin_cd;  // the quick model's margin at every grid point
    int slot = -1;                        // the slot it was observed in
};

// "21h 30m": the time of day of ut_jd to the nearest minute.
std::string minute_text(double ut_jd) { return time_of_day_text(std::round(ut_jd * 1440.0) / 1440.0).substr(0, 7); }

// Whether [ut0, ut1] meets the meridian rule's window, narrowed by shrink_days at both
// ends, around an upper transit of the place (apparent geocentric, radians and au; its
// topocentric right ascension at ut0 is taken as fixed); transit_ut gets that transit.
// Without the rule, false.
bool meets_meridian(const double place[3], double ut0, double ut1, double shrink_days, double& transit_ut) {
    const NightState& n = session.night;
    if (!n.have_meridian) return false;
    const double before = n.meridian_before_min / 1440.0 - shrink_days;
    const double after = n.meridian_after_min / 1440.0 - shrink_days;
    if (before + after <= 0.0) return false;
    const double ra_rad = horizon_position(place, local_sidereal_rad(ut0)).ra_rad;
    const double day = 2.0 * PI / SIDEREAL_RATE_RAD_PER_DAY;  // a sidereal day, in days
    const double ha = std::remainder(local_sidereal_rad(ut0) - ra_rad, 2.0 * PI);
    double t = ut0 - ha / SIDEREAL_RATE_RAD_PER_DAY - day;  // a transit a day before the nearest
    for (int k = 0; k < 4 && t - before <= ut1; ++k, t += day) {
        if (t + after >= ut0 && t - before <= ut1) {
            transit_ut = t;
            return true;
        }
    }
    return false;
}

bool moving(const Kept& k) { return k.target.kind != ListTarget::Kind::star; }

// The record's apparent geocentric place at grid point j.
const double* place_at_point(const Kept& k, std::size_t j) {
    return moving(k) ? k.places[std::min(j, k.places.size() - 1)].data() : k.place;
}

// The record's place at jd, between the grid points (a body moves smoothly over minutes).
void place_at(const Kept& k, const NightGrid& g, double jd, double out[3]) {
    if (!moving(k)) {
        for (int i = 0; i < 3; ++i) out[i] = k.place[i];
        return;
    }
    const double x = std::max(0.0, (jd - g.first_jd()) / g.step());
    std::size_t j = static_cast<std::size_t>(x);
    if (j + 1 >= k.places.size()) {
        for (int i = 0; i < 3; ++i) out[i] = k.places.back()[i];
        return;
    }
    const double f = x - static_cast<double>(j);
    const auto& a = k.places[j];
    const auto& b = k.places[j + 1];
    out[0] = a[0] + f * std::remainder(b[0] - a[0], 2.0 * PI);
    out[1] = a[1] + f * (b[1] - a[1]);
    out[2] = a[2] + f * (b[2] - a[2]);
}

bool dark(double jd) { return sun_airless_alt_deg(jd) <= session.night.twilight_deg; }

// The instant between a (with dark(a) == at_a) and b at which dark changes, to 1 s.
double crossing(double a, double b, bool at_a) {
    for (int i = 0; i < 40 && b - a > 0.5 / 86400.0; ++i) {
        const double m = 0.5 * (a + b);
        (dark(m) == at_a ? a : b) = m;
    }
    return b;
}

void write_wait(double jd0, double jd1, double ut_offset) {
    const double u0 = jd0 + ut_offset, u1 = jd1 + ut_offset;
    emit(";  WAIT nothing observable from %s to %s UT\n", minute_text(u0).c_str(), minute_text(u1).c_str());
    pass_record_wait(u0, u1);
}

// The grid points that fall inside [jd0, jd1].
void grid_span(const NightGrid& g, double jd0, double jd1, std::size_t& k0, std::size_t& k1) {
    const double a = (jd0 - g.first_jd()) / g.step(), b = (jd1 - g.first_jd()) / g.step();
    k0 = static_cast<std::size_t>(std::max(0.0, std::ceil(a - 1e-9)));
    k1 = static_cast<std::size_t>(std::max(0.0, std::floor(b + 1e-9)));
    if (k1 >= g.size()) k1 = g.size() - 1;
}

int lowest_margin(const Kept& k, std::size_t k0, std::size_t k1) {
    int low = MARGIN_CLIP_CD;
    for (std::size_t j = k0; j <= k1 && j < k.margin_cd.size(); ++j) low = std::min<int>(low, k.margin_cd[j]);
    return low;
}

// The quick model's margins of every kept record.
void grid_margins(std::vector<Kept>& kept, const NightGrid& grid, double interval) {
    const NightState& n = session.night;
    double slack = 0.02;
    if (n.have_moon && n.moon_width_days > 0.0)
        slack += n.moon_distance_deg * 0.65 / n.moon_width_days * (std::fabs(interval) + grid.step());
    std::vector<double> required(grid.size());
    for (std::size_t j = 0; j < grid.size(); ++j)
        required[j] = std::max(0.0, moon_distance_required_deg(grid.at_point(j).moon_age_days) - slack);
    for (Kept& k : kept) {
        k.margin_cd.resize(grid.size());
        for (std::size_t j = 0; j < grid.size(); ++j) {
            const PlanSky& sky = grid.at_point(j);
            const HorizonPosition p = horizon_position(place_at_point(k, j), sky.last_rad);
            const double m = plan_margin(p, sky, required[j], AZ_TOLERANCE_DEG).deg * 100.0;
            k.margin_cd[j] =
                static_cast<std::int16_t>(std::clamp(std::floor(m), double(-MARGIN_CLIP_CD), double(MARGIN_CLIP_CD)));
        }
    }
}

// When the record's observable time that holds jd0 ends, as the quick model sees it
// (entered time scale): the first grid point from k0 with a negative margin, or the next
// meridian window, whichever comes first. Past the grid's end (the night's) it does not end.
double grid_end(const Kept& k, const NightGrid& grid, double jd0, std::size_t k0) {
    std::size_t j = k0;
    while (j < k.margin_cd.size() && k.margin_cd[j] >= 0) ++j;
    double end = j < k.margin_cd.size() ? grid.jd_of(j) : grid.jd_of(grid.size() - 1) + 1.0;
    double transit = 0.0;
    const double u0 = jd0 + grid.ut_offset();
    double at[3];
    place_at(k, grid, jd0, at);
    if (meets_meridian(at, u0, u0 + 2.0, 0.0, transit))
        end = std::min(end, std::max(jd0, transit - session.night.meridian_before_min / 1440.0 - grid.ut_offset()));
    return end;
}

// The same end found to about a second between the grid point before it and it.
double refined_end(const Kept& k, const NightGrid& grid, double jd0, double end) {
    double a = std::max(jd0, end - grid.step()), b = end;
    if (b > grid.jd_of(grid.size() - 1)) return end;
    const double req = moon_distance_required_deg(grid.at(jd0).moon_age_days);
    const auto fails = [&](double t) {
        const PlanSky sky = grid.at(t);
        double at[3];
        place_at(k, grid, t, at);
        return plan_margin(horizon_position(at, sky.last_rad), sky, req, 0.0).deg < 0.0;
    };
    if (!fails(b)) return end;  // the meridian window's start
    for (int i = 0; i < 12; ++i) {
        const double m = 0.5 * (a + b);
        (fails(m) ? b : a) = m;
    }
    return b;
}

// Puts a record through the gate at jd0, its lines held back: kept (and written after
// sep) when the gate accepts it.
bool try_gate(const Kept& k, double jd0, const std::function<void()>& compute, bool write, bool sep) {
    JD = jd0;
    fstar = k.star;
    elobject = &fstar;
    observe_session.list.target = k.target;
    eskip = 0;
    EmitCapture held;
    emit("%s", k.header.c_str());
    if (sep) emit(";\n");
    update();
    earth_step();
    compute();
    const bool accepted = rejectalt == 0;
    if (accepted && write) held.replay();
    return accepted;
}

}  // namespace

PlannedNight planned_night(double start_jd, int count, double interval_days) {
    PlannedNight n;
    if (count < 1) count = 1;
    const double most_slots = std::min<double>(PLAN_MAX_SLOTS, std::floor(PLAN_MAX_DAYS / interval_days + 1e-9));
    if (interval_days > 0.0 && count > most_slots) {
        n.cut = true;
        count = static_cast<int>(std::max(0.0, most_slots));
    }
    n.start_jd = start_jd;
    n.slots = count;
    n.end_jd = start_jd + count * interval_days;
    if (!session.night.have_twilight || !(interval_days > 0.0)) return n;
    // The first slot starts at dusk, on the whole minute after it.
    double s = start_jd;
    if (!dark(s)) {
        double t = s;
        while (t < start_jd + TWILIGHT_SEARCH_DAYS && !dark(t)) t += TWILIGHT_STEP_DAYS;
        if (!dark(t)) {
            n.slots = 0;
            n.end_jd = start_jd;
            return n;
        }
        s = crossing(t - TWILIGHT_STEP_DAYS, t, false);
        s = std::ceil(s * 1440.0 - 1e-9) / 1440.0;
        if (!dark(s)) s += 1.0 / 1440.0;
    }
    n.start_jd = s;
    // The last slot ends before dawn.
    const double last = s + count * interval_days;
    double dawn = last;
    for (long step = 1;; ++step) {
        const double t = s + static_cast<double>(step) * TWILIGHT_STEP_DAYS;
        if (t >= last + TWILIGHT_STEP_DAYS) break;
        const double u = std::min(t, last);
        if (!dark(u)) {
            dawn = crossing(u - TWILIGHT_STEP_DAYS, u, true);
            break;
        }
        if (u >= last) break;
    }
    n.slots = std::min(count, static_cast<int>(std::floor((dawn - s) / interval_days + 1e-9)));
    if (n.slots < 0) n.slots = 0;
    n.end_jd = s + n.slots * interval_days;
    return n;
}

void planned_pass(int count, const std::function<int()>& read_next, const std::function<void()>& compute) {
    CatalogueFiles& files = observe_session.catalogues;
    // The catalogue, once: the records that pass the filters are kept.
    std::vector<Kept> kept;
    const auto keep = [&] {
        if (eskip || files.star_catalogue_ended) return;
        Kept k;
        k.star = fstar;
        k.target = observe_session.list.target;
        k.target.star = fstar;
        k.header = files.held_header;
        kept.push_back(std::move(k));
    };
    keep();
    while (!files.star_catalogue_ended && read_next() == 0) keep();
    files.hold_headers = false;
    files.star_catalogue_ended = false;
    files.held_header.clear();
    check_output();

    double interval = djd;
    if (!(interval > 0.0)) {
        warn("a planned night needs a positive interval between tabulations; %g days taken as %g", djd, std::fabs(djd));
        interval = std::isfinite(djd) ? std::fabs(djd) : 0.0;
    }
    const double entered = JD;
    const PlannedNight night = planned_night(entered, count, interval);
    if (night.cut)
        warn("a planned night covers at most %g days and %d slots: %d of the %d slots asked for are planned",
             PLAN_MAX_DAYS, PLAN_MAX_SLOTS, night.slots, count);
    double tdt = 0.0, ut = 0.0;
    time_scales(entered, &tdt, &ut);
    const double ut_offset = ut - entered;
    bool written = false;  // a slot has been written: the next begins with ";"
    if (night.start_jd > entered) {
        write_wait(entered, night.start_jd, ut_offset);
        written = true;
    }

    NightGrid grid;
    grid.build(night.start_jd, night.end_jd, GRID_STEP_DAYS);
    {
        // Every record's place once, at the night's middle.
        const ReductionGroups saved;
        JD = 0.5 * (night.start_jd + night.end_jd);
        time_scales(JD, &TDT, &UT);
        earth_step_for(object_star_list, false);
        for (Kept& k : kept)
            if (!moving(k)) star_apparent_place(&k.star, k.place);
        saved.restore();
    }
    // A moving body's place at every point of the grid, from its own reduction.
    for (Kept& k : kept) {
        if (!moving(k)) continue;
        k.places.resize(grid.size());
        for (std::size_t j = 0; j < grid.size(); ++j) {
            const SkyPosition p = target_position(k.target, grid.jd_of(j));
            k.places[j] = {p.place[0], p.place[1], p.place[2]};
        }
    }
    grid_margins(kept, grid, interval);

    const bool most = session.night.order == NightState::Order::most;
    std::vector<std::string> slot_target(static_cast<std::size_t>(night.slots));
    std::vector<std::pair<double, std::size_t>> ranked;
    for (int s = 0; s < night.slots; ++s) {
        const double jd0 = night.start_jd + s * interval;
        std::size_t k0 = 0, k1 = 0;
        grid_span(grid, jd0, jd0 + interval, k0, k1);
        ranked.clear();
        const double u0 = jd0 + ut_offset;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const Kept& k = kept[i];
            if (k.slot >= 0 || lowest_margin(k, k0, k1) < -SURE_MARGIN_DEG * 100.0) continue;
            double transit = 0.0, at[3];
            place_at(k, grid, jd0, at);
            // A body's right ascension moves: its transit is only known to some minutes here.
            const double shrink = (moving(k) ? 20.0 * 60.0 : 2.0) / 86400.0;
            if (meets_meridian(at, u0, u0 + interval, shrink, transit)) continue;
            ranked.push_back({most ? grid_end(k, grid, jd0, k0) : 0.0, i});
        }
        if (most && !ranked.empty()) {
            // Only the earliest ends need the second.
            double first = ranked[0].first;
            for (const auto& e : ranked) first = std::min(first, e.first);
            for (auto& e : ranked)
                if (e.first <= first + grid.step()) e.first = refined_end(kept[e.second], grid, jd0, e.first);
        }
        // Catalogue order, or the observable time's end first with catalogue order in ties.
        if (most)
            std::stable_sort(ranked.begin(), ranked.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        bool observed = false;
        for (const auto& [end, i] : ranked) {
            Kept& k = kept[i];
            if (!try_gate(k, jd0, compute, true, written)) continue;
            pass_record_target(fstar);
            k.slot = s;
            slot_target[static_cast<std::size_t>(s)] = k.star.objname;
            observed = true;
            break;
        }
        if (!observed) {
            if (written) emit(";\n");
            write_wait(jd0, jd0 + interval, ut_offset);
        }
        written = true;
        check_output();
    }

    // Why each record that got no slot got none: the gate's words at the slot where the quick
    // model gave it the most room.
    for (Kept& k : kept) {
        if (k.slot >= 0) {
            plan_file_row(k.target, night.start_jd + k.slot * interval, interval, "observed", "");
            continue;
        }
        GateVerdict kind;
        kind.kind = GateVerdict::below_horizon;
        std::string reason = "no slot in the night";
        int best = -1, room = -MARGIN_CLIP_CD - 1;
        for (int s = 0; s < night.slots; ++s) {
            std::size_t k0 = 0, k1 = 0;
            const double jd0 = night.start_jd + s * interval;
            grid_span(grid, jd0, jd0 + interval, k0, k1);
            const int low = lowest_margin(k, k0, k1);
            if (low > room) {
                room = low;
                best = s;
            }
        }
        if (best >= 0) {
            const double jd0 = night.start_jd + best * interval;
            if (!try_gate(k, jd0, compute, false, false)) {
                kind = gate_verdict;
                reason = gate_verdict_text(gate_verdict);
            } else {
                reason = "observable from " + minute_text(jd0 + ut_offset) + " UT, a slot given to " +
                         slot_target[static_cast<std::size_t>(best)];
                kind.kind = GateVerdict::accepted;
            }
            plan_file_row(k.target, jd0, interval, "not observed", reason);
        }
        pass_record_unobserved(k.star.objname, kind, reason);
    }
    // The step's state as the next pass expects it: the last slot's end.
    JD = night.end_jd;
    time_scales(JD, &TDT, &UT);
    end_star_catalogue();
}
