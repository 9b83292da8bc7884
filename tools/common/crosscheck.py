#!/usr/bin/env python3
"""Cross-check of the committed tables: reads each generated C++ table back, evaluates it
with the generator's emulation of the evaluators and compares with what the program's
own kepler gives through the query tool (kestu-eph 'helio BODY JD').

usage: python3 crosscheck.py --root REPO --eph BUILD/kestu-eph
Prints the largest difference per body in radians (seen from the Sun).
"""
import argparse
import os
import re
import subprocess
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen  # noqa: E402

QUERY = {'mercury': 'mercury', 'venus': 'venus', 'emb': 'emb', 'mars': 'mars',
         'jupiter': 'jupiter', 'saturn': 'saturn', 'uranus': 'uranus', 'neptune': 'neptune'}


def array_values(text, name):
    m = re.search(r'\b%s\[\] = \{(.*?)\};' % name, text, re.S)
    body = re.sub(r'//[^\n]*', '', m.group(1))
    return [float(x) for x in body.replace('\n', ' ').split(',') if x.strip()]


def parse_table(path, cfg):
    text = open(path).read()
    args = [int(v) for v in array_values(text, 'args')]
    vals = {c: array_values(text, n) for c, n in (('L', 'tabl'), ('B', 'tabb'), ('R', 'tabr'))}
    pos = {c: 0 for c in 'LBR'}
    terms = []
    i = 0
    while args[i] >= 0:
        np_ = args[i]
        i += 1
        pairs = None
        if np_ > 0:
            pairs = tuple((args[i + 2 * k], args[i + 2 * k + 1]) for k in range(np_))
            i += 2 * np_
        nt = args[i]
        i += 1
        n = nt + 1 if pairs is None else 2 * (nt + 1)
        t = dict(pairs=pairs, nt=nt)
        for c in 'LBR':
            t[c] = vals[c][pos[c]:pos[c] + n]
            pos[c] += n
        terms.append(t)
    for c in 'LBR':
        assert pos[c] == len(vals[c]), (path, c, pos[c], len(vals[c]))
    tab = dict(cfg)
    tab['terms'] = terms
    return tab


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--root', required=True)
    ap.add_argument('--eph', required=True)
    args = ap.parse_args()
    jd = gen.year_to_jd(np.linspace(-3000.0, 3000.0, 61))
    worst_all = 0.0
    for body in gen.ORDER:
        cfg = gen.BODIES[body]
        tab = parse_table(os.path.join(args.root, 'src', 'orbits', cfg['table'] + '.cpp'), cfg)
        py = gen.model_eq(tab, jd)
        q = ''.join('helio %s %.17g\n' % (QUERY[body], j) for j in jd)
        out = subprocess.run([args.eph], input=q, capture_output=True, text=True, check=True).stdout
        cc = np.array([[float(x) for x in line.split()] for line in out.strip().split('\n')]).T
        r = np.sqrt((py ** 2).sum(0))
        d = np.sqrt(((py - cc) ** 2).sum(0)) / r
        worst_all = max(worst_all, d.max())
        print('%-8s %d terms  max |C++ - Python| / r = %.2e rad' % (body, len(tab['terms']) - 1, d.max()))
    if worst_all > 1e-9:
        sys.exit('the emulation and the program disagree')


if __name__ == '__main__':
    main()
