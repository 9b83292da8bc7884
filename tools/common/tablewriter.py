"""The one writer of the generated series tables (src/orbits/*.cpp).

Every table starts with the same stamp: what the table is, its frame and units, the
reference and its version, the fit span, the accuracy reached (or where it is given) and
the exact command that regenerates it. The body is the argument byte stream and the
coefficient tables in an anonymous namespace, then the sertab descriptor.
"""
import textwrap

WIDTH = 95


def stamp(what, frame, reference, span, accuracy, command):
    """The header comment, one field per paragraph, wrapped to the source width."""
    fields = [(None, what), ('Frame and units', frame), ('Reference', reference),
              ('Fit span', span), ('Accuracy', accuracy), ('Regenerate with', command)]
    out = []
    for label, text in fields:
        body = text if label is None else '%s: %s' % (label, text)
        out.extend(textwrap.wrap(body, WIDTH - 3, initial_indent='// ',
                                 subsequent_indent='//     ' if label else '// ',
                                 break_on_hyphens=False, break_long_words=False))
    out.append('// Generated file: regenerate it rather than edit it.')
    return out


def array(ctype, name, rows, close_on_last=False):
    """One coefficient or argument array: rows are the printed lines without their indent;
    close_on_last puts the closing brace on the last row."""
    out = ['const %s %s[] = {' % (ctype, name)]
    out.extend('    ' + r for r in rows)
    if close_on_last:
        out[-1] += '};'
    else:
        out.append('};')
    return out


def rows_of(values, per_line):
    """Printed values grouped per_line to a row, every row ending with a comma."""
    return [', '.join(values[i:i + per_line]) + ','
            for i in range(0, len(values), per_line)]


def write_table(path, header, arrays, descriptor, integer):
    """header: stamp() lines; arrays: lists of lines from array(); descriptor: the sertab
    definition, one or more lines."""
    out = list(header)
    if integer:
        out += ['#include <cstdint>', '']
    # the orbits module's header declares sertab and the tables
    out += ['#include "orbits/orbits.h"', '', 'namespace {']
    for a in arrays:
        out += a
    out += ['}  // namespace', '']
    out += descriptor.rstrip('\n').split('\n')
    with open(path, 'w') as fh:
        fh.write('\n'.join(out) + '\n')
    return path
