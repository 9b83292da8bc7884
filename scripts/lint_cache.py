#!/usr/bin/env python3
"""The record of translation units that clang-tidy found clean, so that a run analyses
only what changed since.

A unit's key is the sha256 of everything clang-tidy's verdict depends on: the version of
clang-tidy, the check files (.clang-tidy, tests/.clang-tidy), the unit's compile command
and the unit as the preprocessor sees it with its comments kept (-E -C: every header's
text, and the NOLINT comments). The checkout's own path is written as @ROOT@ in all of
them, so the keys are the same in every clone. A unit whose key is in the record was
analysed clean as it stands; any change to it, to a header it includes, to the checks or
to the compiler makes a new key, and the unit is analysed again.

  lint_cache.py keys DB.json ROOT JOBS > KEYS     a key per unit: "KEY PATH"
  lint_cache.py todo KEYS RECORD                  the units whose key is not recorded
  lint_cache.py record KEYS RECORD                writes the record: every unit of KEYS
"""
import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys


def check_files_text(root):
    text = b''
    for name in ('.clang-tidy', 'tests/.clang-tidy'):
        path = os.path.join(root, name)
        if os.path.exists(path):
            text += name.encode() + b'\0' + open(path, 'rb').read() + b'\0'
    return text


def preprocess_command(entry):
    args = entry['arguments'] if 'arguments' in entry else shlex.split(entry['command'])
    out, skip = [], False
    for a in args[1:]:
        if skip:
            skip = False
            continue
        if a in ('-o', '-MF', '-MT', '-MQ'):
            skip = True
            continue
        if a in ('-c', '-MD', '-MMD'):
            continue
        out.append(a)
    # clang's preprocessor, as clang-tidy parses: the same flags, comments kept.
    return ['clang++-14', '-E', '-C'] + out


def unit_key(entry, root, common):
    cmd = preprocess_command(entry)
    done = subprocess.run(cmd, cwd=entry['directory'], capture_output=True)
    if done.returncode != 0:
        return None  # cannot be keyed: always analysed
    h = hashlib.sha256()
    h.update(common)
    h.update(' '.join(cmd).replace(root, '@ROOT@').encode() + b'\0')
    h.update(done.stdout.replace(root.encode(), b'@ROOT@'))
    return h.hexdigest()


def keys(db, root, jobs):
    root = os.path.realpath(root)
    version = subprocess.run(['clang-tidy-14', '--version'], capture_output=True).stdout
    common = version + b'\0' + check_files_text(root)
    entries = json.load(open(db))
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        found = list(pool.map(lambda e: unit_key(e, root, common), entries))
    for entry, key in zip(entries, found):
        print(key or 'none', entry['file'])


def read_keys(path):
    pairs = []
    for line in open(path):
        key, _, file = line.rstrip('\n').partition(' ')
        pairs.append((key, file))
    return pairs


def main(argv):
    if len(argv) == 5 and argv[1] == 'keys':
        keys(argv[2], argv[3], int(argv[4]))
    elif len(argv) == 4 and argv[1] == 'todo':
        recorded = set()
        if os.path.exists(argv[3]):
            recorded = {line.split()[0] for line in open(argv[3]) if line.strip() and not line.startswith('#')}
        for key, file in read_keys(argv[2]):
            if key == 'none' or key not in recorded:
                print(file)
    elif len(argv) == 4 and argv[1] == 'record':
        root = os.path.realpath(os.path.join(os.path.dirname(argv[3]), '..'))
        lines = sorted('%s %s\n' % (key, os.path.relpath(file, root))
                       for key, file in read_keys(argv[2]) if key != 'none')
        with open(argv[3], 'w') as out:
            out.write('# Translation units clang-tidy found clean (scripts/lint_cache.py); '
                      'written by scripts/lint.sh --record.\n')
            out.writelines(lines)
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
