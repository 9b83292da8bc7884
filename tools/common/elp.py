"""ELP/MPP02 (DE405 fit, full version) as packaged in npm astronomia, evaluated in numpy
the same way astronomia's elp.Moon.positionXYZ evaluates it (to 1e-5 km).

The series come from the JSON that tools/moon/elp_dump.mjs writes, or from the 'elp'
part of tools/series/dump.mjs's output: {W1: [...], L: {"0": [[A, p0, ..., p4], ...],
...}, B: ..., R: ...}."""
import json
import numpy as np

SEC2RAD = np.pi / 180.0 / 3600.0


class Elp:
    def __init__(self, source):
        """source: the path of the JSON file, or the dict read from it."""
        d = source if isinstance(source, dict) else json.load(open(source))
        self.W1 = np.array(d['W1'])
        self.series = {}
        for c in 'LBR':
            self.series[c] = {int(k): np.array(v, dtype=float).reshape(-1, 6) for k, v in d[c].items()}

    @staticmethod
    def _poly(T, cof):
        # ascending coefficients
        v = np.zeros_like(T)
        for c in reversed(cof):
            v = v * T + c
        return v

    def _sum(self, T, name, dates_first=False):
        """sum_k T^k sum A sin(p0 + p1 T + ... + p4 T^4), in blocks of 4000 terms, or in
        blocks of 2000 dates with dates_first (see xyz)."""
        total = np.zeros_like(T)
        for k in sorted(self.series[name], reverse=True):
            rows = self.series[name][k]
            s = np.zeros_like(T)
            if dates_first:
                for a in range(0, len(T), 2000) if len(rows) else ():
                    tt = T[a:a + 2000]
                    ph = np.zeros((len(rows), len(tt)))
                    for j in (5, 4, 3, 2, 1):
                        ph = ph * tt[None, :] + rows[:, j:j + 1]
                    s[a:a + 2000] = rows[:, 0] @ np.sin(ph)
            else:
                for a in range(0, len(rows), 4000):
                    r = rows[a:a + 4000]
                    ph = r[:, 5][:, None] * T[None, :]
                    for j in (4, 3, 2, 1):
                        ph = (ph + r[:, j][:, None]) * T[None, :] if j > 1 else ph + r[:, j][:, None]
                    s += r[:, 0] @ np.sin(ph)
            total = total * T + s
        return total

    def lbr(self, J, dates_first=False):
        T = (np.asarray(J, dtype=float) - 2451545.0) / 36525.0
        L = self._poly(T, self.W1) + self._sum(T, 'L', dates_first) * SEC2RAD
        B = self._sum(T, 'B', dates_first) * SEC2RAD
        R = self._sum(T, 'R', dates_first)
        return T, L, B, R

    def xyz(self, J, dates_first=False):
        """Geocentric Moon, km, inertial mean ecliptic and equinox of J2000, shape (n, 3).

        The lunar tables were fitted to the sums in blocks of terms; the barycentre of the
        planetary tables to the sums in blocks of dates (dates_first). The two differ in
        the last bits only, but each committed table reproduces only from its own bits."""
        T, L, B, R = self.lbr(J, dates_first)
        if dates_first:
            cb = np.cos(B)
            x, y, z = R * cb * np.cos(L), R * cb * np.sin(L), R * np.sin(B)
        else:
            x = R * np.cos(L) * np.cos(B)
            y = R * np.sin(L) * np.cos(B)
            z = R * np.sin(B)
        P = self._poly(T, [0, 0.10180391e-4, 0.47020439e-6, -0.5417367e-9, -0.2507948e-11, 0.463486e-14])
        Q = self._poly(T, [0, -0.113469002e-3, 0.12372674e-6, 0.1265417e-8, -0.1371808e-11, -0.320334e-14])
        sq = np.sqrt(1 - P * P - Q * Q)
        X = (1 - 2 * P * P) * x + 2 * P * Q * y + 2 * P * sq * z
        Y = 2 * P * Q * x + (1 - 2 * Q * Q) * y - 2 * Q * sq * z
        Z = -2 * P * sq * x + 2 * Q * sq * y + (1 - 2 * P * P - 2 * Q * Q) * z
        return np.stack([X, Y, Z], axis=-1)
