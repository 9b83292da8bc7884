"""Runs the examples the user's manual shows and compares what the programs print with
what the manual says, byte for byte.

usage: python3 tests/readme_examples.py --kestu BIN --eph BIN [--root DIR]

The examples are found by markers, HTML comments that no renderer shows, each followed by
a fenced block, in README.md and in every Markdown file under docs/:

    <!-- example session: folder=examples replies=2026,12,16.0,21,30,0,0.0104167,1,5 -->
    ```
    (what kestu prints, run in a copy of that folder with those replies, one a line)
    ```

    <!-- example commands: kestu-eph -->
    ```
    $ a shell command line
    what it prints on standard output
    ```

A session must end with status 0, and the prose before its block must list its replies
("2026, 12, 16.0, ..."), so that the text the reader follows is the one that is run.
Commands run in bash with the named program first on the PATH. A manual without any
marker fails too: the examples were renamed or lost.

Every relative link of those files must also resolve: the file it names exists, and its
"#anchor" names a heading of that file (headings made into anchors as GitHub does), so that
a section renamed or moved to docs/ leaves no link behind.
"""
import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

MARKER = re.compile(r'^<!-- example (session|commands): (.*?) -->\s*$')


def manual_files(root):
    files = [os.path.join(root, 'README.md')]
    files += sorted(glob.glob(os.path.join(root, 'docs', '**', '*.md'), recursive=True))
    return [f for f in files if os.path.exists(f)]


def examples(path):
    """(kind, settings, block, prose, line number) for every marker of the file."""
    lines = open(path, encoding='utf-8').read().split('\n')
    found = []
    for i, line in enumerate(lines):
        m = MARKER.match(line)
        if not m:
            continue
        j = i + 1
        while j < len(lines) and not lines[j].strip():
            j += 1
        if j >= len(lines) or lines[j] != '```':
            raise SystemExit('%s:%d: the marker is not followed by a fenced block' % (path, i + 1))
        end = j + 1
        while end < len(lines) and lines[end] != '```':
            end += 1
        if end >= len(lines):
            raise SystemExit('%s:%d: the fenced block does not end' % (path, j + 1))
        # The prose of the section: back to the heading before the marker.
        k = i - 1
        while k >= 0 and not lines[k].startswith('#'):
            k -= 1
        found.append((m.group(1), m.group(2), lines[j + 1:end], '\n'.join(lines[k + 1:i]), i + 1))
    return found


def heading_anchors(path):
    """The anchors of a Markdown file's headings: lower case, punctuation dropped, blanks
    made hyphens; headings inside fenced blocks are not headings."""
    out, fenced = set(), False
    for line in open(path, encoding='utf-8').read().split('\n'):
        if line.startswith('```'):
            fenced = not fenced
            continue
        m = None if fenced else re.match(r'^#+\s+(.*?)\s*$', line)
        if m:
            out.add(re.sub(r'[^\w\- ]', '', m.group(1).lower()).replace(' ', '-'))
    return out


def broken_links(root, path):
    """A message for every relative link of the file whose file or anchor is missing."""
    text = open(path, encoding='utf-8').read()
    text = re.sub(r'^```.*?^```', '', text, flags=re.S | re.M)
    problems = []
    for m in re.finditer(r'\]\(([^)\s]+)\)', text):
        target = m.group(1)
        if re.match(r'[a-z]+:', target):
            continue
        name, _, anchor = target.partition('#')
        dest = os.path.normpath(os.path.join(os.path.dirname(path), name)) if name else path
        where = os.path.relpath(path, root)
        if not os.path.exists(dest):
            problems.append('%s: the link %s names no file' % (where, target))
        elif anchor and (not dest.endswith('.md') or anchor not in heading_anchors(dest)):
            problems.append('%s: the link %s names no heading' % (where, target))
    return problems


def settings(text, where):
    out = {}
    for word in text.split():
        if '=' not in word:
            raise SystemExit('%s: a setting is not NAME=VALUE: %r' % (where, word))
        name, value = word.split('=', 1)
        out[name] = value
    return out


def differences(want, got):
    """The first line where two texts differ, for the message."""
    a, b = want.split('\n'), got.split('\n')
    for n in range(max(len(a), len(b))):
        x = a[n] if n < len(a) else '(nothing)'
        y = b[n] if n < len(b) else '(nothing)'
        if x != y:
            return 'line %d of the block:\n  manual:  %r\n  program: %r' % (n + 1, x, y)
    return 'the texts differ'


def run_session(root, kestu, opts, block, prose, where):
    folder = os.path.join(root, opts.get('folder', 'examples'))
    replies = opts.get('replies', '').split(',')
    if replies == ['']:
        return ['%s: the session names no replies' % where]
    problems = []
    if ', '.join(replies) not in prose:
        problems.append('%s: the text before the session does not list its replies (%s)'
                        % (where, ', '.join(replies)))
    with tempfile.TemporaryDirectory() as work:
        for name in os.listdir(folder):
            src = os.path.join(folder, name)
            if os.path.isfile(src):
                shutil.copy(src, work)
        run = subprocess.run([kestu], cwd=work, input=''.join(r + '\n' for r in replies).encode(),
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    want = '\n'.join(block) + '\n'
    got = run.stdout.decode('utf-8', 'replace')
    if run.returncode != 0:
        problems.append('%s: kestu ended with status %d' % (where, run.returncode))
    if got != want:
        problems.append('%s: the session is not what kestu prints; %s' % (where, differences(want, got)))
    return problems


def run_commands(programs, opts, block, where):
    name = opts['program']
    problems = []
    commands = []
    for line in block:
        if line.startswith('$ '):
            commands.append([line[2:], []])
        elif commands:
            commands[-1][1].append(line)
        else:
            return ['%s: the block does not start with a "$ " command line' % where]
    if not commands:
        return ['%s: the block holds no command' % where]
    with tempfile.TemporaryDirectory() as bindir:
        os.symlink(os.path.abspath(programs[name]), os.path.join(bindir, name))
        env = dict(os.environ, PATH=bindir + os.pathsep + os.environ.get('PATH', ''))
        for command, output in commands:
            run = subprocess.run(['bash', '-c', command], env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, timeout=60)
            want = ''.join(line + '\n' for line in output)
            got = run.stdout.decode('utf-8', 'replace')
            if got != want:
                problems.append('%s: `%s` prints otherwise; %s' % (where, command, differences(want, got)))
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--kestu', required=True)
    parser.add_argument('--eph', required=True)
    parser.add_argument('--root', default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args(argv[1:])
    programs = {'kestu': os.path.abspath(args.kestu), 'kestu-eph': os.path.abspath(args.eph)}
    problems = []
    counts = {'session': 0, 'commands': 0}
    for path in manual_files(args.root):
        problems += broken_links(args.root, path)
        for kind, text, block, prose, line in examples(path):
            where = '%s:%d' % (os.path.relpath(path, args.root), line)
            counts[kind] += 1
            if kind == 'session':
                problems += run_session(args.root, programs['kestu'], settings(text, where), block, prose, where)
            else:
                words = text.split()
                if len(words) != 1 or words[0] not in programs:
                    problems.append('%s: the commands name no program of %s' % (where, sorted(programs)))
                    continue
                problems += run_commands(programs, {'program': words[0]}, block, where)
    if counts['session'] == 0 or counts['commands'] == 0:
        problems.append('the manual has %d example sessions and %d example command blocks; '
                        'it should have at least one of each' % (counts['session'], counts['commands']))
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        return 1
    print('manual examples: %d sessions and %d command blocks print what the manual shows'
          % (counts['session'], counts['commands']))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
