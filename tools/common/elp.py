"""ELP/MPP02 (DE405 fit, full version) as packaged in npm astronomia, evaluated in numpy
the same way astronomia's elp.Moon.positionXYZ evaluates it."""
import json
import numpy as np

SEC2RAD = np.pi / 180.0 / 3600.0


class Elp:
    def __init__(self, path):
        d = json.load(open(path))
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

    def _sum(self, T, name, chunk=4000):
        total = np.zeros_like(T)
        for k in sorted(self.series[name], reverse=True):
            rows = self.series[name][k]
            s = np.zeros_like(T)
            for a in range(0, len(rows), chunk):
                r = rows[a:a + chunk]
                ph = r[:, 5][:, None] * T[None, :]
                for j in (4, 3, 2, 1):
                    ph = (ph + r[:, j][:, None]) * T[None, :] if j > 1 else ph + r[:, j][:, None]
                s += r[:, 0] @ np.sin(ph)
            total = total * T + s
        return total

    def lbr(self, J):
        T = (np.asarray(J, dtype=float) - 2451545.0) / 36525.0
        L = self._poly(T, self.W1) + self._sum(T, 'L') * SEC2RAD
        B = self._sum(T, 'B') * SEC2RAD
        R = self._sum(T, 'R')
        return T, L, B, R

    def xyz(self, J):
        """Geocentric Moon, km, inertial mean ecliptic and equinox of J2000."""
        T, L, B, R = self.lbr(J)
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
