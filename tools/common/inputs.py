"""The generators' downloaded and packaged inputs, pinned by sha256.

tools/inputs.sha256 lists every file a generator reads that does not come from this
repository, in groups:

  de405  JPL DE405's records as Debian's casacore-data-jpl-de405 ships them
  iers   the IERS EOP C04 series as Debian's python3-astropy ships it
  npm    the installed npm references (tools/node_modules: astronomia, astronomy-engine)

Each generator checks its group before it reads a byte of it, and stops with a message
naming every file that is missing, changed or not listed; a package upgrade thus shows
itself at once instead of as tables that no longer come out byte for byte.

usage (from the repository root):
  python3 -m tools.common.inputs check [GROUP...]    (default: every group)
  python3 -m tools.common.inputs update GROUP...     rewrite the groups' lines from the
                                                     files as they are now (after a
                                                     deliberate upgrade; say so in the commit)
KESTU_INPUTS_LIST names another list (the tests use it).
"""
import hashlib
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))

# Where each group's files are; a folder stands for every file under it (npm's own
# bookkeeping files, which change with each install, left out).
GROUPS = {
    'de405': ['/usr/share/casacore/data/ephemerides/DE405/table.dat',
              '/usr/share/casacore/data/ephemerides/DE405/table.f0',
              '/usr/share/casacore/data/ephemerides/DE405/table.f0i',
              '/usr/share/casacore/data/ephemerides/DE405/table.info'],
    'iers': ['/usr/lib/python3/dist-packages/astropy/utils/iers/data/eopc04_IAU2000.62-now'],
    'npm': ['tools/node_modules/astronomia', 'tools/node_modules/astronomy-engine'],
}
TITLES = {
    'de405': "JPL DE405's records, Debian casacore-data-jpl-de405 (read by tools/de405/de405.py)",
    'iers': 'IERS EOP C04 series, Debian python3-astropy (read by tools/deltat/gen_dt.py)',
    'npm': 'npm astronomia 4.3.0 and astronomy-engine 2.1.19 as npm ci installs them from '
           'tools/package-lock.json (read by the .mjs dumps)',
}
SKIPPED = ('.package-lock.json',)


def list_path():
    return os.environ.get('KESTU_INPUTS_LIST') or os.path.join(ROOT, 'tools', 'inputs.sha256')


def sha256(path):
    h = hashlib.sha256()
    with open(path, 'rb') as fh:
        for block in iter(lambda: fh.read(1 << 20), b''):
            h.update(block)
    return h.hexdigest()


def absolute(path, root):
    return path if os.path.isabs(path) else os.path.join(root, path)


def files_of(group, groups=GROUPS, root=ROOT):
    """The files a group stands for now, as written in the list (relative to root when
    they are inside it), sorted."""
    out = []
    for entry in groups[group]:
        full = absolute(entry, root)
        if os.path.isdir(full):
            for base, dirs, names in os.walk(full):
                dirs.sort()
                for n in names:
                    if n in SKIPPED:
                        continue
                    p = os.path.join(base, n)
                    out.append(os.path.relpath(p, root) if not os.path.isabs(entry) else p)
        else:
            out.append(entry)
    return sorted(out)


def read_list(path):
    """{group: {file: sha256}} from the list."""
    pinned = {}
    group = None
    with open(path) as fh:
        for n, line in enumerate(fh, 1):
            line = line.rstrip('\n')
            if line.startswith('# group '):
                group = line[len('# group '):].split(':')[0].strip()
                pinned.setdefault(group, {})
            elif line and not line.startswith('#'):
                digest, _, name = line.partition('  ')
                if group is None or len(digest) != 64 or not name:
                    raise SystemExit('%s:%d: not a "SHA256  FILE" line of a group' % (path, n))
                pinned[group][name] = digest
    return pinned


def problems(group, groups=GROUPS, root=ROOT, listing=None):
    """What is wrong with a group's files: missing, changed, not listed; [] when they are
    the pinned ones."""
    listing = listing or list_path()
    pinned = read_list(listing).get(group)
    if not pinned:
        return ['%s pins no file of the group %s' % (listing, group)]
    found = []
    present = set(files_of(group, groups, root))
    for name, digest in sorted(pinned.items()):
        full = absolute(name, root)
        if not os.path.exists(full):
            found.append('missing: %s' % name)
        elif sha256(full) != digest:
            found.append('changed: %s (sha256 %s, pinned %s)' % (name, sha256(full), digest))
    for name in sorted(present - set(pinned)):
        found.append('not pinned: %s' % name)
    return found


def check(*wanted, groups=GROUPS, root=ROOT, listing=None):
    """Stops the generator, loudly, unless every file of the groups is the pinned one."""
    bad = []
    for group in wanted or sorted(groups):
        bad += ['%s: %s' % (group, p) for p in problems(group, groups, root, listing)]
    if bad:
        raise SystemExit('\n'.join(
            ['INPUTS DIFFER FROM THE PINNED ONES (%s):' % (listing or list_path())] +
            ['  ' + b for b in bad] +
            ['The tables made from them would not be the committed ones. Install the pinned '
             'versions, or after a deliberate upgrade run '
             '"python3 -m tools.common.inputs update GROUP" and regenerate.']))


def check_file(group, path, listing=None):
    """Stops, loudly, unless the file at path (wherever the running Python found it) is
    the one pinned under its name in the group."""
    listing = listing or list_path()
    pinned = read_list(listing).get(group, {})
    same_name = [d for n, d in pinned.items() if os.path.basename(n) == os.path.basename(path)]
    if not same_name:
        bad = 'not pinned: %s' % path
    elif sha256(path) not in same_name:
        bad = 'changed: %s (sha256 %s, pinned %s)' % (path, sha256(path), same_name[0])
    else:
        return
    raise SystemExit('INPUTS DIFFER FROM THE PINNED ONES (%s):\n  %s: %s\n'
                     'The tables made from it would not be the committed ones.' % (listing, group, bad))


def update(*wanted, groups=GROUPS, root=ROOT, listing=None):
    """Rewrites the list with the groups' files as they are now (other groups kept)."""
    listing = listing or list_path()
    pinned = read_list(listing) if os.path.exists(listing) else {}
    for group in wanted:
        pinned[group] = {name: sha256(absolute(name, root)) for name in files_of(group, groups, root)}
    lines = ['# sha256 of the generators\' inputs from outside the repository, checked by',
             '# tools/common/inputs.py before each generator reads them.']
    for group in sorted(pinned):
        lines.append('# group %s: %s' % (group, TITLES.get(group, group)))
        lines += ['%s  %s' % (pinned[group][n], n) for n in sorted(pinned[group])]
    with open(listing, 'w') as fh:
        fh.write('\n'.join(lines) + '\n')


def main(argv):
    if len(argv) < 2 or argv[1] not in ('check', 'update') or (argv[1] == 'update' and len(argv) < 3):
        sys.exit(__doc__)
    for g in argv[2:]:
        if g not in GROUPS:
            sys.exit('unknown group %s (groups: %s)' % (g, ', '.join(sorted(GROUPS))))
    if argv[1] == 'update':
        update(*argv[2:])
        print('%s: pinned %s' % (list_path(), ', '.join(argv[2:])))
    else:
        check(*argv[2:])
        print('inputs: %s as pinned in %s' % (', '.join(argv[2:] or sorted(GROUPS)), list_path()))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
