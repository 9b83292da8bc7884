"""The pinned-inputs check on a small folder of its own: it passes on the files as pinned
and stops, naming the file, when one is changed, missing or new.

usage (from the repository root): python3 -m unittest tools.common.test_inputs
"""
import os
import tempfile
import unittest

from tools.common import inputs


class PinnedInputs(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        os.makedirs(os.path.join(self.root, 'pkg', 'data'))
        self.write('pkg/data/a.json', '{"a": 1}\n')
        self.write('pkg/index.js', 'export default 1\n')
        self.write('series.txt', '1963 0.1\n')
        self.groups = {'npm': ['pkg'], 'iers': [os.path.join(self.root, 'series.txt')]}
        self.listing = os.path.join(self.root, 'inputs.sha256')
        inputs.update('npm', 'iers', groups=self.groups, root=self.root, listing=self.listing)

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, name, text):
        with open(os.path.join(self.root, name), 'w') as fh:
            fh.write(text)

    def check(self, *groups):
        inputs.check(*groups, groups=self.groups, root=self.root, listing=self.listing)

    def refused(self, *groups):
        with self.assertRaises(SystemExit) as stop:
            self.check(*groups)
        return str(stop.exception.code)

    def test_pinned_files_pass(self):
        self.check()
        self.check('npm')
        inputs.check_file('iers', os.path.join(self.root, 'series.txt'), listing=self.listing)
        with open(self.listing) as fh:
            self.assertEqual(sum(1 for line in fh if not line.startswith('#')), 3)

    def test_a_changed_byte_stops_the_check(self):
        self.write('pkg/data/a.json', '{"a": 2}\n')
        message = self.refused()
        self.assertIn('changed: pkg/data/a.json', message)
        self.assertNotIn('index.js', message)
        self.check('iers')  # the other group is untouched

    def test_a_missing_file_stops_the_check(self):
        os.remove(os.path.join(self.root, 'pkg', 'index.js'))
        self.assertIn('missing: pkg/index.js', self.refused('npm'))

    def test_a_file_not_pinned_stops_the_check(self):
        self.write('pkg/data/b.json', '{}\n')
        self.assertIn('not pinned: pkg/data/b.json', self.refused('npm'))

    def test_a_file_found_elsewhere_is_checked_by_its_content(self):
        other = os.path.join(self.root, 'elsewhere')
        os.makedirs(other)
        copy = os.path.join(other, 'series.txt')
        with open(copy, 'w') as fh:
            fh.write('1963 0.1\n')
        inputs.check_file('iers', copy, listing=self.listing)
        with open(copy, 'a') as fh:
            fh.write('1964 0.2\n')
        with self.assertRaises(SystemExit) as stop:
            inputs.check_file('iers', copy, listing=self.listing)
        self.assertIn('changed: ' + copy, str(stop.exception.code))

    def test_a_group_the_list_does_not_pin_stops_the_check(self):
        self.groups['de405'] = [os.path.join(self.root, 'series.txt')]
        self.assertIn('pins no file of the group de405', self.refused('de405'))


if __name__ == '__main__':
    unittest.main()
