#!/usr/bin/python3
"""The member generator accepts the table as kept and refuses every altered copy.

Each case copies the data folder, changes one file the way a careless edit would, runs the
generator on the copy and expects it to fail naming the disagreement. A case whose edit does not
apply (the text it looks for is gone) fails too, so the cases keep testing what they claim.
Usage: GeneratorRejectionTest.py <folder of GenerateCodegenMembers.py and its data>
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

# A member with three parameters, shape 2, drawing once per element.
WORKED = '0022741df095b584b4dd9c919fba8090'
# A member with 21 parameters and a non-identity order.
WIDEST = 'b594096b390df3dec23494784e8df751'


def replace_once(pattern, replacement):
    def edit(text):
        changed, count = re.subn(pattern, replacement, text, count=1, flags=re.M)
        if count != 1:
            raise AssertionError('edit %r does not apply' % pattern)
        return changed
    return edit


def drop_line(pattern):
    return replace_once(pattern + r'.*\n', '')


def swap_lines(first, second):
    def edit(text):
        lines = text.split('\n')
        a = next(i for i, line in enumerate(lines) if line.startswith(first))
        b = next(i for i, line in enumerate(lines) if line.startswith(second))
        lines[a], lines[b] = lines[b], lines[a]
        return '\n'.join(lines)
    return edit


def append(text_to_add):
    return lambda text: text + text_to_add


# (what is altered, file, edit, text the complaint must hold)
CASES = [
    ('a shape K', 'CodegenMembers.txt',
     replace_once(r'^(%s\s+1 f\s+f,f,f\s+)2 ' % WORKED, r'\g<1>1 '), 'shape 1, published 2'),
    ('a random flag', 'CodegenMembers.txt',
     replace_once(r'^(%s.*?)random' % WORKED, r'\1plain '), 'formula draws'),
    ('a parameter type', 'CodegenMembers.txt',
     replace_once(r'^(%s\s+1 f\s+)f,f,f' % WORKED, r'\1f,i,f'), 'is not published'),
    ('a result type', 'CodegenMembers.txt',
     replace_once(r'^(%s\s+1 )f ' % WORKED, r'\1i '), 'family'),
    ('a duplicated row', 'CodegenMembers.txt',
     lambda text: text + re.search(r'^%s.*\n' % WORKED, text, re.M).group(0), 'appears twice'),
    ('a tree whose leaves give another order', 'CodegenMembers.txt',
     replace_once(r'^(%s.*\n)tree .*' % WORKED, r'\1tree (* p2 (+ p0 (* p1 (rand))))'),
     'tree gives order'),
    ('a tree that draws nothing for a random member', 'CodegenMembers.txt',
     replace_once(r'^(%s.*\n)tree .*' % WORKED, r'\1tree (* (+ p0 (* p1 p1)) p2)'),
     'tree and random flag disagree'),
    ('a compiled body without its source tree', 'CodegenMembers.txt',
     replace_once(r'^(%s.*\n)tree .*\n' % WORKED, r'\1'), 'without its source tree'),
    ('a tree over something other than the parameters', 'CodegenMembers.txt',
     replace_once(r'^(%s.*\n)tree .*' % WORKED, r'\1tree (* (+ p0 (* (UnitRand) x1)) p2)'),
     'bad tree'),
    ('a documented difference of an unknown kind', 'CodegenMembers.txt',
     replace_once(r'^(differs wide rel 20 : p0=1 p1=-3e9 p2=0)', r'differs wide roughly : p0=1'),
     'expected "differs'),
    ('a difference that allows any value', 'CodegenMembers.txt',
     replace_once(r'^differs wide rel 20 : (p0=1 p1=-3e9 p2=0)', r'differs wide any : \1'),
     'expected "differs'),
    ('a member that keeps its tree though its forms part from it', 'CodegenMembers.txt',
     replace_once(r'^(differs wide rel 20 : p0=1 p1=-3e9 p2=0.*)$', r'\1\nkeeptree no faster'),
     'keeps its tree documents a difference'),
    ('a relative bound without its exponent', 'CodegenMembers.txt',
     replace_once(r'^differs wide rel 20 : (p0=1 p1=-3e9 p2=0)', r'differs wide rel : \1'),
     'expected "differs'),
    ('a compiled body without its 4-wide form', 'CodegenMembers.txt',
     drop_line(r'^wide return \(p0 \+ p1 \* draws\.Wide\(\)\) \* p2;'),
     'single-element form without its 4-wide form'),
    ('a 4-wide form for a one-value member', 'CodegenMembers.txt',
     replace_once(r'^(bd4b2cbc879c6bbaf586e3ad0fabcf96 .*\n.*\n)', r'\1wide return p4;\n'),
     'a one-value member has no 4-wide form'),
    ('an order in the key list', 'CodegenKeyList.txt',
     replace_once(r'^(%s) 3 6 7' % WIDEST, r'\1 6 3 7'), 'key list order'),
    ('the registration order', 'CodegenKeyList.txt',
     swap_lines('0022741df095b584b4dd9c919fba8090', '004595bdccf9738fd1329ab52aceb346'),
     'ascending runs'),
    ('a missing key', 'CodegenKeyList.txt', drop_line('^%s' % WORKED),
     'is not in the registration list'),
    ('an order table', 'CodegenOrderTables.txt',
     replace_once(r'^(%s 21) 3 6' % WIDEST[:8], r'\1 6 3'), 'order table'),
    ('a published shape', 'CodegenShapes.txt',
     replace_once(r'\b0022741d\b', '00000000'), 'no published shape for 0022741d'),
    ('a gathering instance', 'CodegenGatherings.txt', drop_line(r'^ 3 2\s+f f f$'),
     'is not published'),
    ('a constant-buffer instance', 'CodegenBufferInstances.txt',
     replace_once(r'^ 3 2\s+fff$', ' 3 2     ffv\n 3 2     fff\n 3 2     fff'), 'listed twice'),
    ('a random member', 'CodegenRandomMembers.txt', drop_line('^%s' % WORKED),
     'not in the random list'),
    ('a family count', 'CodegenFamilies.txt',
     replace_once(r'^family f   3  61  17', 'family f   3  61  16'), 'family f 3'),
    ('a size class', 'CodegenFamilies.txt',
     replace_once(r'^classcount 4 1$', 'classcount 4 2'), 'size class 4'),
]


def run(generator, data, out):
    return subprocess.run([sys.executable, generator, '--data', data, '--out', out],
                          capture_output=True, text=True)


def main():
    source = sys.argv[1]
    generator = os.path.join(source, 'GenerateCodegenMembers.py')
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        pristine = os.path.join(scratch, 'pristine')
        shutil.copytree(source, pristine, ignore=shutil.ignore_patterns('tests', '__pycache__'))
        result = run(generator, pristine, os.path.join(scratch, 'out'))
        if result.returncode != 0:
            failures.append('the data as kept is refused:\n' + result.stderr)
        elif len(os.listdir(os.path.join(scratch, 'out'))) != 12:
            failures.append('expected the table and 11 group sources')
        for index, (what, name, edit, complaint) in enumerate(CASES):
            copy = os.path.join(scratch, 'case%d' % index)
            shutil.copytree(pristine, copy)
            path = os.path.join(copy, name)
            with open(path, encoding='utf-8') as f:
                text = f.read()
            try:
                altered = edit(text)
            except AssertionError as error:
                failures.append('%s: %s' % (what, error))
                continue
            with open(path, 'w', encoding='utf-8') as f:
                f.write(altered)
            out = os.path.join(scratch, 'out%d' % index)
            result = run(generator, copy, out)
            if result.returncode == 0:
                failures.append('%s: accepted' % what)
            elif complaint not in result.stderr:
                failures.append('%s: refused without "%s":\n%s' % (what, complaint, result.stderr))
            elif os.path.exists(out):
                failures.append('%s: sources written despite the refusal' % what)
    for failure in failures:
        print('FAILED', failure)
    print('%d cases, %d failures' % (len(CASES) + 1, len(failures)))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
