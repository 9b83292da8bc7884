// Numerical integration of the Sun, the planets (the Earth and Moon as their barycentre),
// Pluto and the three largest asteroids with the post-Newtonian point-mass equations
// (Einstein-Infeld-Hoffmann form with beta = gamma = 1, as JPL documents them for its
// ephemerides), the Sun's oblateness, and the Sun's tidal action on the Earth-Moon pair
// averaged over the lunar orbit.
//
// Integrator: fixed-step Stoermer-Cowell predictor-corrector for the positions with
// Adams-Bashforth / Adams-Moulton for the velocities, PECE, K back values (orders K and
// K + 1; local error of order h^(K+2)); the state is kept in long double so that the
// roundoff of millions of steps stays far below the truncation. The back values are
// started with classical Runge-Kutta steps of h / 64.
//
// Input (text, one item per line, '#' comments):
//   c SPEED                       speed of light, au/day
//   sunj2 J2 RADIUS PX PY PZ      the Sun's J2, radius (au) and pole (unit vector)
//   tide BODY Q RHO2 INCL T0 NODE0 NODE1 NODE2 OBLIQUITY DRR DRT DRN DTT DTN DNN
//                                 the Sun's tide on BODY (the Earth-Moon barycentre):
//                                 Q = m_E m_M / (m_E + m_M)^2; the mean second moment of
//                                 the Earth-Moon vector rho on the axes radial, transverse
//                                 and normal to BODY's heliocentric orbit is taken as
//                                 RHO2 / 2 (1 - p p) for the lunar orbit's pole p (inclination
//                                 INCL rad to the orbit, mean node NODE0 + NODE1 T + NODE2 T^2
//                                 degrees, T in Julian centuries from JD T0, on the ecliptic
//                                 J2000 of obliquity OBLIQUITY rad)
//                                 plus the departures D / r^3 (D in au^5)
//   epoch JD
//   body NAME GM X Y Z VX VY VZ   barycentric state at the epoch (au, au/day); the Sun first.
//                                 A body of GM 0 is a test particle: it feels the others
//                                 and pulls on none. One named B~K (K any text) stands in
//                                 for body B, written before it, and does not feel B.
// Command line:
//   nbody INPUT END STEP PREFIX [NAME:EVERY ...]
// integrates from the epoch to END with step STEP (negative to go back) and writes, for
// each NAME:EVERY, PREFIX.NAME.bin: the position every EVERY steps starting at the epoch,
// as doubles x y z, heliocentric (the Sun's own: barycentric). PREFIX.energy.txt gets the
// relative change of the total energy (Newtonian plus first post-Newtonian terms) every
// 1000 output steps of the first body named.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ld = long double;

struct Body {
    std::string name;
    double gm = 0;
    int twin = -1;  // a test particle named B~K stands in for body B and does not feel it
};

struct System {
    std::vector<Body> bodies;
    double c2 = 0;  // speed of light squared, (au/day)^2
    double j2 = 0, rsun = 0, pole[3] = {0, 0, 1};
    int tide_body = -1;
    double tide_q = 0, tide[3][3] = {};
    double rho2 = 0, incl = 0, node_epoch = 0, node0 = 0, node1 = 0, node2 = 0, obliquity = 0;
    int n() const { return static_cast<int>(bodies.size()); }
};

// Accelerations (au/day^2) of every body at positions x and velocities v (3n each).
void accelerations(const System& s, double t, const ld* x, const ld* v, double* a) {
    const int n = s.n();
    static thread_local std::vector<double> an, pot, d, rinv, vd;
    an.assign(3 * n, 0.0);
    pot.assign(n, 0.0);
    d.resize(3 * n * n);
    rinv.resize(n * n);
    vd.resize(3 * n);
    // Pairwise vectors and Newtonian accelerations.
    for (int i = 0; i < n; i++) {
        for (int j = i + 1; j < n; j++) {
            if (s.bodies[i].gm == 0 && s.bodies[j].gm == 0) continue;  // test particles
            if (s.bodies[i].twin == j || s.bodies[j].twin == i) continue;
            double dx = static_cast<double>(x[3 * j] - x[3 * i]);
            double dy = static_cast<double>(x[3 * j + 1] - x[3 * i + 1]);
            double dz = static_cast<double>(x[3 * j + 2] - x[3 * i + 2]);
            double r2 = dx * dx + dy * dy + dz * dz;
            double r = std::sqrt(r2);
            double ir = 1.0 / r, ir3 = ir / r2;
            rinv[i * n + j] = rinv[j * n + i] = ir;
            double* dij = &d[3 * (i * n + j)];
            double* dji = &d[3 * (j * n + i)];
            dij[0] = dx;
            dij[1] = dy;
            dij[2] = dz;
            dji[0] = -dx;
            dji[1] = -dy;
            dji[2] = -dz;
            double gi = s.bodies[j].gm * ir3, gj = s.bodies[i].gm * ir3;
            an[3 * i] += gi * dx;
            an[3 * i + 1] += gi * dy;
            an[3 * i + 2] += gi * dz;
            an[3 * j] -= gj * dx;
            an[3 * j + 1] -= gj * dy;
            an[3 * j + 2] -= gj * dz;
            pot[i] += s.bodies[j].gm * ir;
            pot[j] += s.bodies[i].gm * ir;
        }
    }
    for (int k = 0; k < 3 * n; k++) vd[k] = static_cast<double>(v[k]);
    const double ic2 = 1.0 / s.c2;
    for (int i = 0; i < n; i++) {
        const double* vi = &vd[3 * i];
        double vi2 = vi[0] * vi[0] + vi[1] * vi[1] + vi[2] * vi[2];
        double corr[3] = {0, 0, 0};
        for (int j = 0; j < n; j++) {
            if (j == i || s.bodies[j].gm == 0 || s.bodies[i].twin == j) continue;
            const double* dij = &d[3 * (i * n + j)];  // x_j - x_i
            const double* vj = &vd[3 * j];
            const double* aj = &an[3 * j];
            double ir = rinv[i * n + j], ir3 = ir * ir * ir;
            double mu = s.bodies[j].gm;
            double vj2 = vj[0] * vj[0] + vj[1] * vj[1] + vj[2] * vj[2];
            double vivj = vi[0] * vj[0] + vi[1] * vj[1] + vi[2] * vj[2];
            double rv = -(dij[0] * vj[0] + dij[1] * vj[1] + dij[2] * vj[2]) * ir;
            double da = dij[0] * aj[0] + dij[1] * aj[1] + dij[2] * aj[2];
            double f = ic2 * (-4.0 * pot[i] - pot[j] + vi2 + 2.0 * vj2 - 4.0 * vivj - 1.5 * rv * rv + 0.5 * da);
            double g = mu * ir3 * f;
            double w[3] = {4.0 * vi[0] - 3.0 * vj[0], 4.0 * vi[1] - 3.0 * vj[1], 4.0 * vi[2] - 3.0 * vj[2]};
            double h = -mu * ir3 * ic2 * (dij[0] * w[0] + dij[1] * w[1] + dij[2] * w[2]);
            double k = 3.5 * ic2 * mu * ir;
            for (int c = 0; c < 3; c++) corr[c] += g * dij[c] + h * (vi[c] - vj[c]) + k * aj[c];
        }
        for (int c = 0; c < 3; c++) a[3 * i + c] = an[3 * i + c] + corr[c];
    }
    // The Sun's oblateness (body 0 is the Sun), with the reaction on the Sun.
    if (s.j2 != 0) {
        const double mus = s.bodies[0].gm;
        for (int i = 1; i < n; i++) {
            const double* sv = &d[3 * (0 * n + i)];  // x_i - x_sun
            double ir = rinv[i], r2 = 1.0 / (ir * ir);
            double z = (sv[0] * s.pole[0] + sv[1] * s.pole[1] + sv[2] * s.pole[2]) * ir;
            double k = -1.5 * s.j2 * mus * s.rsun * s.rsun / (r2 * r2);
            double acc[3];
            for (int c = 0; c < 3; c++) acc[c] = k * ((1.0 - 5.0 * z * z) * sv[c] * ir + 2.0 * z * s.pole[c]);
            double back = s.bodies[i].gm / mus;
            for (int c = 0; c < 3; c++) {
                a[3 * i + c] += acc[c];
                a[c] -= back * acc[c];
            }
        }
    }
    // The Sun's tide on the Earth-Moon pair, from the mean second moment of the pair.
    if (s.tide_body > 0) {
        for (int i = 0; i < n; i++) {
            if (i != s.tide_body && s.bodies[i].twin != s.tide_body) continue;
            const double* sv = &d[3 * i];  // x_i - x_sun
            double ir = rinv[i], ir2 = ir * ir, ir5 = ir2 * ir2 * ir, ir7 = ir5 * ir2;
            // The moment tensor is held in the frame of the heliocentric orbit: radial,
            // transverse, normal; turned here to the fixed axes.
            double e[3][3];
            double hv[3];
            for (int c = 0; c < 3; c++) {
                e[0][c] = sv[c] * ir;
                hv[c] = vd[3 * i + c] - vd[c];
            }
            e[2][0] = e[0][1] * hv[2] - e[0][2] * hv[1];
            e[2][1] = e[0][2] * hv[0] - e[0][0] * hv[2];
            e[2][2] = e[0][0] * hv[1] - e[0][1] * hv[0];
            double nn = 1.0 / std::sqrt(e[2][0] * e[2][0] + e[2][1] * e[2][1] + e[2][2] * e[2][2]);
            for (int c = 0; c < 3; c++) e[2][c] *= nn;
            e[1][0] = e[2][1] * e[0][2] - e[2][2] * e[0][1];
            e[1][1] = e[2][2] * e[0][0] - e[2][0] * e[0][2];
            e[1][2] = e[2][0] * e[0][1] - e[2][1] * e[0][0];
            // The lunar orbit's pole on these axes, from the Moon's mean node (degrees:
            // node0 + node1 T + node2 T^2 on the ecliptic and equinox J2000, T in Julian
            // centuries from node_epoch) and the barycentre's longitude on that ecliptic.
            double T = (t - s.node_epoch) / 36525.0;
            double node = (s.node0 + T * (s.node1 + T * s.node2)) * (M_PI / 180.0);
            double ce = std::cos(s.obliquity), se = std::sin(s.obliquity);
            double lam = std::atan2(ce * sv[1] + se * sv[2], sv[0]);
            double phi = node - lam;
            double p[3] = {std::sin(s.incl) * std::sin(phi), -std::sin(s.incl) * std::cos(phi), std::cos(s.incl)};
            // Mean moment: a circular orbit's 0.5 rho^2 (1 - p p) plus the departures (the
            // orbit's shape relative to the Sun), which follow the Sun's tide, as 1 / r^3.
            double q[3][3];
            const double ir3 = ir2 * ir;
            for (int ia = 0; ia < 3; ia++)
                for (int ib = 0; ib < 3; ib++)
                    q[ia][ib] = 0.5 * s.rho2 * ((ia == ib) - p[ia] * p[ib]) + s.tide[ia][ib] * ir3;
            // Q x = r Q e0 with Q = sum q_ab e_a e_b; x.Q x = r^2 q_00.
            double r = 1.0 / ir;
            double qx[3];
            for (int c = 0; c < 3; c++) qx[c] = r * (q[0][0] * e[0][c] + q[1][0] * e[1][c] + q[2][0] * e[2][c]);
            double tr = q[0][0] + q[1][1] + q[2][2];
            double xqx = r * r * q[0][0];
            double k = 0.5 * s.tide_q * s.bodies[0].gm;
            double back = s.bodies[i].gm / s.bodies[0].gm;
            for (int c = 0; c < 3; c++) {
                double acc = k * (3.0 * (2.0 * qx[c] + sv[c] * tr) * ir5 - 15.0 * sv[c] * xqx * ir7);
                a[3 * i + c] += acc;
                a[c] -= back * acc;
            }
        }
    }
}

// Total energy with the first post-Newtonian terms (barycentric, per unit G).
double energy(const System& s, const ld* x, const ld* v) {
    const int n = s.n();
    double e = 0;
    for (int i = 0; i < n; i++) {
        double mi = s.bodies[i].gm;
        if (mi == 0) continue;
        double v2 =
            static_cast<double>(v[3 * i] * v[3 * i] + v[3 * i + 1] * v[3 * i + 1] + v[3 * i + 2] * v[3 * i + 2]);
        e += mi * (0.5 * v2 + 0.375 * v2 * v2 / s.c2);
        for (int j = i + 1; j < n; j++) {
            double mj = s.bodies[j].gm;
            double r[3], vi[3], vj[3];
            for (int c = 0; c < 3; c++) {
                r[c] = static_cast<double>(x[3 * j + c] - x[3 * i + c]);
                vi[c] = static_cast<double>(v[3 * i + c]);
                vj[c] = static_cast<double>(v[3 * j + c]);
            }
            double rr = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
            double ni[3] = {r[0] / rr, r[1] / rr, r[2] / rr};
            double vivj = vi[0] * vj[0] + vi[1] * vj[1] + vi[2] * vj[2];
            double nvi = ni[0] * vi[0] + ni[1] * vi[1] + ni[2] * vi[2];
            double nvj = ni[0] * vj[0] + ni[1] * vj[1] + ni[2] * vj[2];
            double vi2 = vi[0] * vi[0] + vi[1] * vi[1] + vi[2] * vi[2];
            double vj2 = vj[0] * vj[0] + vj[1] * vj[1] + vj[2] * vj[2];
            e -= mi * mj / rr;
            // 1PN two-body interaction energy (harmonic of the EIH Lagrangian).
            e += mi * mj / (2.0 * rr * s.c2) * (3.0 * (vi2 + vj2) - 7.0 * vivj - nvi * nvj);
        }
        double third = 0;
        for (int j = 0; j < n; j++) {
            if (j == i) continue;
            for (int k = 0; k < n; k++) {
                if (k == i) continue;
                double rij = 0, rik = 0;
                for (int c = 0; c < 3; c++) {
                    double a = static_cast<double>(x[3 * j + c] - x[3 * i + c]);
                    double b = static_cast<double>(x[3 * k + c] - x[3 * i + c]);
                    rij += a * a;
                    rik += b * b;
                }
                third += s.bodies[j].gm * s.bodies[k].gm / std::sqrt(rij * rik);
            }
        }
        e += 0.5 * mi * third / s.c2;
    }
    return e;
}

// Power series helpers for the method's coefficients.
std::vector<ld> reciprocal(const std::vector<ld>& a) {
    std::vector<ld> b(a.size(), 0);
    b[0] = 1 / a[0];
    for (size_t n = 1; n < a.size(); n++) {
        ld s = 0;
        for (size_t k = 1; k <= n; k++) s += a[k] * b[n - k];
        b[n] = -s / a[0];
    }
    return b;
}

std::vector<ld> product(const std::vector<ld>& a, const std::vector<ld>& b) {
    std::vector<ld> c(a.size(), 0);
    for (size_t n = 0; n < a.size(); n++)
        for (size_t k = 0; k <= n; k++) c[n] += a[k] * b[n - k];
    return c;
}

std::vector<ld> summed(const std::vector<ld>& a) {
    std::vector<ld> c(a.size());
    ld s = 0;
    for (size_t n = 0; n < a.size(); n++) c[n] = (s += a[n]);
    return c;
}

// Backward-difference coefficients c_j turned into weights of f_0, f_-1, ... (K values).
std::vector<ld> ordinates(const std::vector<ld>& c, int K) {
    std::vector<ld> w(K, 0);
    for (int j = 0; j < K; j++) {
        ld binom = 1;  // C(j, i)
        for (int i = 0; i <= j; i++) {
            w[i] += c[j] * ((i % 2) ? -binom : binom);
            binom = binom * (j - i) / (i + 1);
        }
    }
    return w;
}

struct Method {
    std::vector<ld> stormer, cowell, bashforth, moulton;
};

Method make_method(int K) {
    std::vector<ld> inv(K + 2);
    for (int m = 0; m < K + 2; m++) inv[m] = 1.0L / (m + 1);
    std::vector<ld> am = reciprocal(inv);  // -z / ln(1 - z)
    std::vector<ld> ab = summed(am);
    std::vector<ld> cw = product(am, am);
    std::vector<ld> st = summed(cw);
    Method m;
    m.stormer = ordinates(st, K);  // explicit: f_n, f_n-1, ...
    m.bashforth = ordinates(ab, K);
    m.cowell = ordinates(cw, K);  // implicit: f_n+1, f_n, ...
    m.moulton = ordinates(am, K);
    return m;
}

void rk4(const System& s, double t, std::vector<ld>& x, std::vector<ld>& v, ld h) {
    const int m = 3 * s.n();
    std::vector<double> a1(m), a2(m), a3(m), a4(m);
    std::vector<ld> xt(m), vt(m), k1v(m), k2v(m), k3v(m);
    accelerations(s, t, x.data(), v.data(), a1.data());
    for (int k = 0; k < m; k++) {
        xt[k] = x[k] + h / 2 * v[k];
        vt[k] = v[k] + h / 2 * a1[k];
        k1v[k] = v[k];
    }
    accelerations(s, t + static_cast<double>(h / 2), xt.data(), vt.data(), a2.data());
    for (int k = 0; k < m; k++) {
        k2v[k] = vt[k];
        xt[k] = x[k] + h / 2 * vt[k];
        vt[k] = v[k] + h / 2 * a2[k];
    }
    accelerations(s, t + static_cast<double>(h / 2), xt.data(), vt.data(), a3.data());
    for (int k = 0; k < m; k++) {
        k3v[k] = vt[k];
        xt[k] = x[k] + h * vt[k];
        vt[k] = v[k] + h * a3[k];
    }
    accelerations(s, t + static_cast<double>(h), xt.data(), vt.data(), a4.data());
    for (int k = 0; k < m; k++) {
        x[k] += h / 6 * (k1v[k] + 2 * k2v[k] + 2 * k3v[k] + vt[k]);
        v[k] += h / 6 * ((ld)a1[k] + 2 * (ld)a2[k] + 2 * (ld)a3[k] + (ld)a4[k]);
    }
}

[[noreturn]] void fail(const std::string& msg) {
    std::fprintf(stderr, "nbody: %s\n", msg.c_str());
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) fail("usage: nbody INPUT END STEP PREFIX [NAME:EVERY ...]");
    System s;
    double epoch = 0;
    std::vector<ld> x, v;
    {
        std::ifstream in(argv[1]);
        if (!in) fail(std::string("cannot read ") + argv[1]);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream ls(line);
            std::string key;
            if (!(ls >> key) || key[0] == '#') continue;
            if (key == "c") {
                double c;
                ls >> c;
                s.c2 = c * c;
            } else if (key == "sunj2") {
                ls >> s.j2 >> s.rsun >> s.pole[0] >> s.pole[1] >> s.pole[2];
            } else if (key == "tide") {
                std::string name;
                ls >> name >> s.tide_q >> s.rho2 >> s.incl >> s.node_epoch >> s.node0 >> s.node1 >> s.node2 >>
                    s.obliquity >> s.tide[0][0] >> s.tide[0][1] >> s.tide[0][2] >> s.tide[1][1] >> s.tide[1][2] >>
                    s.tide[2][2];
                if (!ls) fail("bad tide line: " + line);
                s.tide[1][0] = s.tide[0][1];
                s.tide[2][0] = s.tide[0][2];
                s.tide[2][1] = s.tide[1][2];
                for (int i = 0; i < s.n(); i++)
                    if (s.bodies[i].name == name) s.tide_body = i;
                if (s.tide_body < 0) fail("tide: unknown body " + name);
            } else if (key == "epoch") {
                ls >> epoch;
            } else if (key == "body") {
                Body b;
                ld st[6];
                ls >> b.name >> b.gm >> st[0] >> st[1] >> st[2] >> st[3] >> st[4] >> st[5];
                if (!ls) fail("bad body line: " + line);
                size_t tilde = b.name.find('~');
                if (tilde != std::string::npos) {
                    if (b.gm != 0) fail("a body named B~K must be a test particle: " + line);
                    for (int i = 0; i < s.n(); i++)
                        if (s.bodies[i].name == b.name.substr(0, tilde)) b.twin = i;
                }
                s.bodies.push_back(b);
                for (int k = 0; k < 3; k++) x.push_back(st[k]);
                for (int k = 3; k < 6; k++) v.push_back(st[k]);
            } else {
                fail("unknown input line: " + line);
            }
        }
    }
    if (s.c2 <= 0 || s.n() < 2) fail("input needs c and at least two bodies");
    const double end = std::atof(argv[2]);
    const ld h = std::strtold(argv[3], nullptr);
    const std::string prefix = argv[4];
    struct Out {
        int body, every;
        FILE* f;
    };
    std::vector<Out> outs;
    for (int k = 5; k < argc; k++) {
        std::string request = argv[k];
        size_t colon = request.find(':');
        if (colon == std::string::npos) fail("output request NAME:EVERY expected: " + request);
        std::string name = request.substr(0, colon);
        int every = std::atoi(request.c_str() + colon + 1);
        int idx = -1;
        for (int i = 0; i < s.n(); i++)
            if (s.bodies[i].name == name) idx = i;
        if (idx < 0 || every < 1) fail("bad output request " + request);
        FILE* f = std::fopen((prefix + "." + name + ".bin").c_str(), "wb");
        if (!f) fail("cannot write " + prefix + "." + name + ".bin");
        outs.push_back({idx, every, f});
    }
    const long steps = std::lround(static_cast<double>((end - epoch) / h));
    if (steps < 0) fail("END lies behind the epoch in the direction of STEP");

    const int K = 13;
    const Method meth = make_method(K);
    const int n = s.n(), m = 3 * n;
    auto write = [&](long step, const std::vector<ld>& pos) {
        for (Out& o : outs) {
            if (step % o.every) continue;
            double w[3];
            for (int c = 0; c < 3; c++) w[c] = static_cast<double>(o.body == 0 ? pos[c] : pos[3 * o.body + c] - pos[c]);
            std::fwrite(w, sizeof w, 1, o.f);
        }
    };
    FILE* ef = std::fopen((prefix + ".energy.txt").c_str(), "w");
    const double e0 = energy(s, x.data(), v.data());

    // Back values: K accelerations at epoch, epoch - h, ..., from small Runge-Kutta steps
    // taken against the direction of travel. hist[0] is the newest.
    std::vector<std::vector<double>> hist(K, std::vector<double>(m));
    std::vector<ld> xprev(m);
    {
        std::vector<ld> xb = x, vb = v;
        const int sub = 64;
        accelerations(s, epoch, xb.data(), vb.data(), hist[0].data());
        for (int k = 1; k < K; k++) {
            for (int j = 0; j < sub; j++)
                rk4(s, static_cast<double>(epoch - (k - 1) * h - j * h / sub), xb, vb, -h / sub);
            if (k == 1) xprev = xb;
            accelerations(s, static_cast<double>(epoch - k * h), xb.data(), vb.data(), hist[k].data());
        }
    }
    write(0, x);
    std::vector<ld> xn(m), vn(m);
    std::vector<double> fnew(m);
    const ld h2 = h * h;
    for (long step = 1; step <= steps; step++) {
        // Predict.
        for (int k = 0; k < m; k++) {
            ld sx = 0, sv = 0;
            for (int j = 0; j < K; j++) {
                sx += meth.stormer[j] * hist[j][k];
                sv += meth.bashforth[j] * hist[j][k];
            }
            xn[k] = 2 * x[k] - xprev[k] + h2 * sx;
            vn[k] = v[k] + h * sv;
        }
        const double tn = static_cast<double>(epoch + step * h);
        accelerations(s, tn, xn.data(), vn.data(), fnew.data());
        // Correct.
        for (int k = 0; k < m; k++) {
            ld sx = meth.cowell[0] * fnew[k], sv = meth.moulton[0] * fnew[k];
            for (int j = 1; j < K; j++) {
                sx += meth.cowell[j] * hist[j - 1][k];
                sv += meth.moulton[j] * hist[j - 1][k];
            }
            xn[k] = 2 * x[k] - xprev[k] + h2 * sx;
            vn[k] = v[k] + h * sv;
        }
        accelerations(s, tn, xn.data(), vn.data(), fnew.data());
        std::rotate(hist.rbegin(), hist.rbegin() + 1, hist.rend());
        hist[0] = fnew;
        xprev.swap(x);
        x.swap(xn);
        v.swap(vn);
        write(step, x);
        if (!outs.empty() && step % (1000L * outs[0].every) == 0)
            std::fprintf(ef, "%.6f %.6e\n", static_cast<double>(epoch + step * h),
                         (energy(s, x.data(), v.data()) - e0) / std::fabs(e0));
    }
    std::fprintf(ef, "%.6f %.6e\n", static_cast<double>(epoch + steps * h),
                 (energy(s, x.data(), v.data()) - e0) / std::fabs(e0));
    std::fclose(ef);
    for (Out& o : outs) std::fclose(o.f);
    // Final state, so that a run can be reversed.
    std::printf("epoch %.10f\n", static_cast<double>(epoch + steps * h));
    for (int i = 0; i < n; i++)
        std::printf("body %s %.17g %.21Lg %.21Lg %.21Lg %.21Lg %.21Lg %.21Lg\n", s.bodies[i].name.c_str(),
                    s.bodies[i].gm, x[3 * i], x[3 * i + 1], x[3 * i + 2], v[3 * i], v[3 * i + 1], v[3 * i + 2]);
    return 0;
}
