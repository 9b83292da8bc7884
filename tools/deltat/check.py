"""Checks that the yearly Delta T table compiled into the program (src/time/deltat.cpp)
holds exactly the values that the generator, tools.deltat.gen_dt, prints.

usage (from the repository root): python3 -m tools.deltat.check [SOURCE]
Only the numbers are compared, not their layout or the comments: the table is the brace
initializer in SOURCE whose values match the generator's, or, when none does, the one
closest to them, whose first difference is reported.
"""
import contextlib
import io
import re
import sys

from tools.deltat import gen_dt


def numbers(text):
    return [int(x) for x in re.findall(r'-?\d+', re.sub(r'//[^\n]*', '', text))]


def generated():
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        gen_dt.main()
    return numbers(out.getvalue())


def initializers(source):
    """The values of every brace initializer of the source."""
    code = re.sub(r'//[^\n]*', '', source)
    return [numbers(m.group(1)) for m in re.finditer(r'=\s*\{([^{}]*)\};', code)]


def main(argv):
    path = argv[1] if len(argv) > 1 else 'src/time/deltat.cpp'
    want = generated()
    if not want:
        sys.exit('the generator printed no values')
    tables = initializers(open(path).read())
    if want in tables:
        print('%s: the table holds the %d values the generator prints' % (path, len(want)))
        return 0

    def agreement(t):
        n = 0
        while n < min(len(t), len(want)) and t[n] == want[n]:
            n += 1
        return n
    if not tables:
        sys.exit('%s: no table found' % path)
    best = max(tables, key=agreement)
    n = agreement(best)
    if n < min(len(best), len(want)):
        sys.exit('%s: entry %d is %d, the generator prints %d' % (path, n, best[n], want[n]))
    sys.exit('%s: the table holds %d values, the generator prints %d'
             % (path, len(best), len(want)))


if __name__ == '__main__':
    sys.exit(main(sys.argv))
