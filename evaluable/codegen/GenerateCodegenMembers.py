#!/usr/bin/python3
"""Builds the sources of the generated compiled expressions from the member table.

The member table (CodegenMembers.txt) is the one place where a member's structure is written:
its key, result and parameter types, shape K, random flag and formula, and, once it has a
compiled body, its source tree. From each row this script derives what the engine needs at run
time (the key's bytes, the parameter order, the gathering instance, the size class, the random
flag) and checks every derived value against the published registration data kept beside the
table: the key list with its order tables, the second copy of the order tables, the shape lists,
the gathering and constant-buffer instances, the random members and the family counts. A wrong
row would fail silently at run time (the interpreted tree keeps running), so any disagreement
stops the build here, with every problem listed.

Usage: GenerateCodegenMembers.py --data <folder of the .txt files> --out <folder>
Writes CodegenMemberTable.cpp and one CodegenMembersGroupNN.cpp per catalogue group, rewriting
a file only when its text changes so that an unchanged table recompiles nothing.
"""

import argparse
import os
import re
import sys
from collections import Counter, OrderedDict

# Number of members, fixed by the engine's registration list.
MEMBER_COUNT = 461
# Shapes with a meaning of their own (every other K splits single from per-element parameters).
SHAPE_ALL_SINGLE_PER_ELEMENT = 32768
SHAPE_ONE_VALUE = 65536
# The greatest arity the parameter reordering handles.
MAX_ARITY = 64
# Catalogue groups: one generated source each.
GROUP_COUNT = 11

# Member table type codes: value type code of the expression system and the C++ spelling.
TYPES = OrderedDict([
    ('b', (0, 'bool')),
    ('i', (2, 'int')),
    ('u', (3, 'unsigned int')),
    ('f', (5, 'float')),
    ('f3', (11, 'QelVector<float, 3>')),
    ('i2', (31, 'QelVector<int, 2>')),
    ('f2', (33, 'QelVector<float, 2>')),
])
# Letters of the constant-buffer instance list.
BUFFER_LETTERS = {'f': 'f', 'i': 'i', 'u': 'u', 'b': 'b', 'v': 'f3', 'w': 'i2'}
# Words of a formula or tree that draw a random number.
DRAW_PATTERN = re.compile(r'\brand\d*\b|\brnd\w*[#(]')

KEY_PATTERN = re.compile(r'^[0-9a-f]{32}$')
# A documented difference of one compiled form from the interpreted tree: the form, how far the
# values may part (the sign of a zero, the sign of a NaN, N units in the last place, a relative
# error of at most 2^-N, or by whole values, the form then checked at fixed points against its
# formula) and the witness
# input on which they do part (stored-order parameter values, optionally the random word of
# every lane or the four lanes' words).
DIFFERS_PATTERN = re.compile(r'differs (single|wide) (zero-sign|nan-sign|ulp \d+|rel \d+|points) : '
                             r'(p\d+=\S+ ?)*(word=0x[0-9A-Fa-f]+(,0x[0-9A-Fa-f]+){0,3})?\s*')


class Problems:
    """Collects every disagreement so that one run reports them all."""

    def __init__(self):
        self.items = []

    def add(self, where, text):
        self.items.append('%s: %s' % (where, text))


def data_lines(path, problems):
    """The non-comment lines of a data file with their line numbers."""
    lines = []
    try:
        with open(path, encoding='utf-8') as f:
            for number, line in enumerate(f, 1):
                line = line.rstrip('\n')
                if not line.strip() or line.lstrip().startswith('#'):
                    continue
                lines.append((number, line))
    except OSError as error:
        problems.add(path, 'cannot read (%s)' % error)
    return lines


def parse_int(text, where, problems):
    try:
        return int(text)
    except ValueError:
        problems.add(where, 'not a number: %r' % text)
        return None


# ---------------------------------------------------------------------------------------------
# Source trees: s-expressions over p0 .. pN-1 and calls named by the expression language's
# intrinsics, e.g. (* (+ p0 (* p1 (UnitRand))) p2). A sub-tree used twice (one draw bound to a name)
# is written #n=(...) at its first place and #n# at the others.


def parse_tree(text, where, problems):
    tokens = re.findall(r'\(|\)|[^\s()]+', text)
    position = [0]
    labels = {}

    def node():
        if position[0] >= len(tokens):
            raise ValueError('tree ends early')
        token = tokens[position[0]]
        position[0] += 1
        label = re.fullmatch(r'#(\d+)=', token)
        if label:
            if label.group(1) in labels:
                raise ValueError('label #%s= defined twice' % label.group(1))
            value = node()
            if not isinstance(value, tuple):
                raise ValueError('label #%s= on a leaf' % label.group(1))
            labels[label.group(1)] = value
            return value
        reference = re.fullmatch(r'#(\d+)#', token)
        if reference:
            if reference.group(1) not in labels:
                raise ValueError('label #%s# used before its definition' % reference.group(1))
            return labels[reference.group(1)]
        if token == '(':
            if position[0] >= len(tokens) or tokens[position[0]] in '()':
                raise ValueError('call without a name')
            name = tokens[position[0]]
            position[0] += 1
            children = []
            while position[0] < len(tokens) and tokens[position[0]] != ')':
                children.append(node())
            if position[0] >= len(tokens):
                raise ValueError('unclosed call %s' % name)
            position[0] += 1
            return (name, children)
        if token == ')':
            raise ValueError('unexpected )')
        if not re.fullmatch(r'p\d+', token):
            raise ValueError('leaf %r is not a parameter p0 .. pN-1' % token)
        return token

    try:
        tree = node()
        if position[0] != len(tokens):
            raise ValueError('text after the tree')
        return tree
    except ValueError as error:
        problems.add(where, 'bad tree: %s' % error)
        return None


def tree_leaf_order(tree):
    """Parameters in the order the canonical walk meets them: children left to right before
    their parent, each leaf entered at its first visit."""
    seen = []

    def walk(node):
        if isinstance(node, tuple):
            for child in node[1]:
                walk(child)
        elif re.fullmatch(r'p\d+', node) and node not in seen:
            seen.append(node)

    walk(tree)
    return [int(leaf[1:]) for leaf in seen]


# The note lines that may follow a member row: what each needs the row to have before it.
NOTE_LINES = {'nodigest': ('tree', 'a tree'), 'keeptree': ('single', 'a compiled body')}

# Intrinsics that draw random numbers.
DRAWING_CALL = re.compile(r'Rand|^random|^Random')


def tree_draws(tree):
    if isinstance(tree, tuple):
        return bool(DRAWING_CALL.search(tree[0])) or any(tree_draws(child) for child in tree[1])
    return False


# ---------------------------------------------------------------------------------------------
# Reading the data


def read_members(path, problems):
    members = []
    last = None
    for number, line in data_lines(path, problems):
        where = '%s:%d' % (os.path.basename(path), number)
        form = line.split(' ', 1)[0]
        if form in ('single', 'wide'):
            if last is None:
                problems.add(where, '%s line before any member row' % form)
            elif last[form] is not None:
                problems.add(where, 'second %s form for %s' % (form, last['key']))
            else:
                last[form] = line[len(form) + 1:].strip()
            continue
        if line.startswith('tree '):
            if last is None:
                problems.add(where, 'tree line before any member row')
            elif last['tree'] is not None:
                problems.add(where, 'second tree for %s' % last['key'])
            else:
                last['tree'] = parse_tree(line[5:], where, problems)
                last['tree_text'] = ' '.join(line[5:].split())
                last['tree_where'] = where
            continue
        # Notes on the member above: what no tree reproduces, why it keeps its tree.
        note = next((n for n in NOTE_LINES if line.startswith(n + ' ')), None)
        if note is not None:
            needs, what = NOTE_LINES[note]
            if last is None or last[needs] is None:
                problems.add(where, '%s line without %s before it' % (note, what))
            else:
                last[note] = ' '.join(line[len(note) + 1:].split())
            continue
        if line.startswith('differs '):
            if last is None:
                problems.add(where, 'differs line before any member row')
                continue
            match = DIFFERS_PATTERN.fullmatch(line)
            if not match:
                problems.add(where, 'expected "differs single|wide zero-sign|nan-sign|ulp N|rel N|points : '
                             'p0=v ... [word=w]"')
                continue
            last['differs'].append(' '.join(line[len('differs '):].split()))
            continue
        head, separator, formula = line.partition(' : ')
        fields = head.split()
        if not separator or len(fields) != 6:
            problems.add(where, 'expected "key group result parameters K random : formula"')
            last = None
            continue
        key, group, result, parameters, shape, random = fields
        row = {'where': where, 'key': key, 'formula': formula.strip(), 'tree': None,
               'tree_text': None, 'single': None, 'wide': None, 'differs': [],
               'nodigest': None, 'keeptree': None}
        if not KEY_PATTERN.match(key):
            problems.add(where, 'key %r is not 32 lower-case hexadecimal digits' % key)
        row['group'] = parse_int(group, where, problems)
        if row['group'] is not None and not 1 <= row['group'] <= GROUP_COUNT:
            problems.add(where, 'group %d outside 1..%d' % (row['group'], GROUP_COUNT))
        if result not in TYPES:
            problems.add(where, 'unknown result type %r' % result)
        row['result'] = result
        row['parameters'] = [] if parameters == '-' else parameters.split(',')
        for parameter in row['parameters']:
            if parameter not in TYPES:
                problems.add(where, 'unknown parameter type %r' % parameter)
        count = len(row['parameters'])
        if count > MAX_ARITY:
            problems.add(where, '%d parameters, more than the reordering holds' % count)
        if shape == '-':
            row['shape'] = None
            if count:
                problems.add(where, 'a member with parameters needs a shape K')
        else:
            row['shape'] = parse_int(shape, where, problems)
            value = row['shape']
            if value is not None and not (value < count or value in (SHAPE_ALL_SINGLE_PER_ELEMENT,
                                                                       SHAPE_ONE_VALUE)):
                problems.add(where, 'shape %d does not fit %d parameters' % (value, count))
            if not count:
                problems.add(where, 'a member without parameters takes "-" as its shape')
        if random not in ('random', 'plain'):
            problems.add(where, 'random flag must be "random" or "plain", not %r' % random)
        row['random'] = random == 'random'
        members.append(row)
        last = row
    return members


def read_key_list(path, problems):
    keys, orders, runs = [], {}, None
    for number, line in data_lines(path, problems):
        where = '%s:%d' % (os.path.basename(path), number)
        fields = line.split()
        if fields[0] == 'runs':
            runs = [parse_int(field, where, problems) for field in fields[1:]]
            continue
        key = fields[0]
        if not KEY_PATTERN.match(key):
            problems.add(where, 'key %r is not 32 lower-case hexadecimal digits' % key)
        keys.append((key, where))
        if len(fields) > 1:
            orders[key] = [parse_int(field, where, problems) for field in fields[1:]]
    return keys, orders, runs


def read_order_tables(path, problems):
    tables = {}
    for number, line in data_lines(path, problems):
        where = '%s:%d' % (os.path.basename(path), number)
        fields = line.split()
        if len(fields) < 3:
            problems.add(where, 'expected "prefix arity entries..."')
            continue
        prefix, arity = fields[0], parse_int(fields[1], where, problems)
        entries = [parse_int(field, where, problems) for field in fields[2:]]
        if prefix in tables:
            problems.add(where, 'second table for %s' % prefix)
        if arity is not None and arity != len(entries):
            problems.add(where, 'arity %d but %d entries' % (arity, len(entries)))
        tables[prefix] = (entries, where)
    return tables


def read_shapes(path, problems):
    shapes = {}
    for number, line in data_lines(path, problems):
        where = '%s:%d' % (os.path.basename(path), number)
        fields = line.split()
        shape = parse_int(fields[0], where, problems)
        for prefix in fields[1:]:
            if prefix in shapes:
                problems.add(where, '%s listed under two shapes' % prefix)
            shapes[prefix] = (shape, where)
    return shapes


def read_instances(path, problems, letters):
    instances = []
    for number, line in data_lines(path, problems):
        where = '%s:%d' % (os.path.basename(path), number)
        fields = line.split()
        if len(fields) < 3:
            problems.add(where, 'expected "N K types"')
            continue
        arity, shape = parse_int(fields[0], where, problems), parse_int(fields[1], where, problems)
        if letters:
            text = fields[2]
            types, position = [], 0
            for letter in text:
                if letter not in BUFFER_LETTERS:
                    problems.add(where, 'unknown type letter %r' % letter)
                types.append(BUFFER_LETTERS.get(letter, '?'))
            if len(fields) > 3:
                problems.add(where, 'text after the type letters')
        else:
            types = fields[2:]
            for code in types:
                if code not in TYPES:
                    problems.add(where, 'unknown type %r' % code)
        if arity is not None and arity != len(types):
            problems.add(where, 'N %d but %d types' % (arity, len(types)))
        instances.append(((arity, shape, tuple(types)), where))
    return instances


def read_families(path, problems):
    families, classes, class_counts = {}, {}, {}
    for number, line in data_lines(path, problems):
        where = '%s:%d' % (os.path.basename(path), number)
        fields = line.split()
        kind = fields[0]
        if kind == 'family' and len(fields) == 5:
            values = [parse_int(field, where, problems) for field in fields[2:]]
            families[(fields[1], values[0])] = (values[1], values[2], where)
        elif kind == 'sizeclass' and len(fields) >= 4:
            values = [parse_int(field, where, problems) for field in fields[1:]]
            classes[values[0]] = (values[1], values[2:])
        elif kind == 'classcount' and len(fields) == 3:
            values = [parse_int(field, where, problems) for field in fields[1:]]
            class_counts[values[0]] = values[1]
        else:
            problems.add(where, 'unknown line')
    return families, classes, class_counts


def read_random(path, problems):
    keys = []
    for number, line in data_lines(path, problems):
        where = '%s:%d' % (os.path.basename(path), number)
        if not KEY_PATTERN.match(line.strip()):
            problems.add(where, 'not a key: %r' % line)
        keys.append((line.strip(), where))
    return keys


# ---------------------------------------------------------------------------------------------
# Derivation and checks


def ascending_runs(keys):
    runs = []
    for index, key in enumerate(keys):
        if index and key > keys[index - 1]:
            runs[-1] += 1
        else:
            runs.append(1)
    return runs


def distinct_members(entries, by_key, what, problems):
    """The keys of a published list, each listed once and each a member of the table."""
    seen = set()
    for key, where in entries:
        if key in seen:
            problems.add(where, '%s %s listed twice' % (what, key))
        seen.add(key)
        if key not in by_key:
            problems.add(where, '%s %s has no member row' % (what, key))
    return seen


def check_permutation(entries, arity, where, problems):
    if sorted(entries) != list(range(arity)):
        problems.add(where, 'order %s is not a permutation of 0..%d' % (entries, arity - 1))
        return False
    return True


def derive(data_dir, problems):
    path = lambda name: os.path.join(data_dir, name)
    members = read_members(path('CodegenMembers.txt'), problems)
    key_list, list_orders, runs = read_key_list(path('CodegenKeyList.txt'), problems)
    order_tables = read_order_tables(path('CodegenOrderTables.txt'), problems)
    shapes = read_shapes(path('CodegenShapes.txt'), problems)
    gatherings = read_instances(path('CodegenGatherings.txt'), problems, letters=False)
    buffers = read_instances(path('CodegenBufferInstances.txt'), problems, letters=True)
    families, size_classes, class_counts = read_families(path('CodegenFamilies.txt'), problems)
    random_list = read_random(path('CodegenRandomMembers.txt'), problems)

    # Compiled forms: a member with a body has both forms, except that a one-value member (K =
    # 65536) has no 4-wide form.
    for row in members:
        if row['wide'] is not None and row['single'] is None:
            problems.add(row['where'], '4-wide form without a single-element form')
        if row['single'] is not None and row['shape'] != SHAPE_ONE_VALUE and row['wide'] is None:
            problems.add(row['where'], 'single-element form without its 4-wide form')
        if row['shape'] == SHAPE_ONE_VALUE and row['wide'] is not None:
            problems.add(row['where'], 'a one-value member has no 4-wide form')
        # The checks of a compiled body start from its source tree.
        if row['single'] is not None and row['tree'] is None:
            problems.add(row['where'], 'a compiled body without its source tree')
        # A member that keeps its tree changes no result: its forms give the tree's bits.
        if row['keeptree'] is not None and any(not text.split()[1] == 'nan-sign'
                                               for text in row['differs']):
            problems.add(row['where'], 'a member that keeps its tree documents a difference')
        for text in row['differs']:
            if row['single'] is None:
                problems.add(row['where'], 'a documented difference without a compiled body')
            elif text.startswith('wide') and row['shape'] == SHAPE_ONE_VALUE:
                problems.add(row['where'], 'a 4-wide difference of a one-value member')

    # The member table itself.
    by_key = {}
    for row in members:
        if row['key'] in by_key:
            problems.add(row['where'], 'key %s appears twice (also %s)' %
                         (row['key'], by_key[row['key']]['where']))
        by_key[row['key']] = row
    if len(by_key) != MEMBER_COUNT:
        problems.add('CodegenMembers.txt', '%d distinct keys, the engine registers %d' %
                     (len(by_key), MEMBER_COUNT))

    # Registration order: the published list, which holds exactly the table's keys.
    listed = [key for key, _ in key_list]
    seen = distinct_members(key_list, by_key, 'listed key', problems)
    for key, row in by_key.items():
        if key not in seen:
            problems.add(row['where'], 'member %s is not in the registration list' % key)
    if runs is None:
        problems.add('CodegenKeyList.txt', 'no "runs" line')
    elif ascending_runs(listed) != runs:
        problems.add('CodegenKeyList.txt', 'ascending runs %s, published %s' %
                     (ascending_runs(listed), runs))

    # Prefixes that name members in the second copies of the data are unique.
    prefixes = Counter(key[:8] for key in by_key)
    for prefix, count in prefixes.items():
        if count > 1:
            problems.add('CodegenMembers.txt', 'prefix %s names %d members' % (prefix, count))
    by_prefix = {key[:8]: row for key, row in by_key.items()}

    # Parameter orders: the tree's walk where there is a tree, else the published order; both
    # published copies must agree with it and with each other.
    for prefix, (entries, where) in order_tables.items():
        if prefix not in by_prefix:
            problems.add(where, 'order table for unknown prefix %s' % prefix)
    for key, row in by_key.items():
        arity = len(row['parameters'])
        published = list_orders.get(key)
        second = order_tables.get(key[:8], (None, None))[0]
        if published is not None and check_permutation(published, arity, row['where'], problems):
            if published == list(range(arity)):
                problems.add(row['where'], 'identity order written out in the key list')
        if second is not None:
            check_permutation(second, arity, row['where'], problems)
        identity = list(range(arity))
        if (published or identity) != (second or identity):
            problems.add(row['where'], 'key list order %s, order table %s' %
                         (published or identity, second or identity))
        order = published or identity
        if row['tree'] is not None:
            walk = tree_leaf_order(row['tree'])
            if sorted(walk) != identity:
                problems.add(row['tree_where'], 'tree leaves %s, expected p0..p%d once each' %
                             (walk, arity - 1))
            else:
                # walk[r] is the parameter the walk meets r-th: the leaf received at position r.
                derived = [walk.index(i) for i in range(arity)]
                if derived != order:
                    problems.add(row['tree_where'], 'tree gives order %s, published %s' %
                                 (derived, order))
        row['order'] = order

    # Random flags: the formula (and tree) draw exactly when the row says so, and the list of
    # random members holds exactly those rows.
    listed_random = distinct_members(random_list, by_key, 'random member', problems)
    for key, row in by_key.items():
        draws = bool(DRAW_PATTERN.search(row['formula']))
        if draws != row['random']:
            problems.add(row['where'], 'formula %s, row flag says %s' %
                         ('draws' if draws else 'draws nothing',
                          'random' if row['random'] else 'plain'))
        if row['tree'] is not None and tree_draws(row['tree']) != row['random']:
            problems.add(row['tree_where'], 'tree and random flag disagree')
        if (key in listed_random) != row['random']:
            problems.add(row['where'], 'random flag %s but %s the random list' %
                         (row['random'], 'in' if key in listed_random else 'not in'))

    # Shapes.
    for prefix, (shape, where) in shapes.items():
        if prefix not in by_prefix:
            problems.add(where, 'shape for unknown prefix %s' % prefix)
    for key, row in by_key.items():
        arity = len(row['parameters'])
        published = shapes.get(key[:8])
        if arity < 2:
            if published is not None:
                problems.add(published[1], '%s has %d parameters, no shape is published for it'
                             % (key[:8], arity))
        elif published is None:
            problems.add(row['where'], 'no published shape for %s' % key[:8])
        elif published[0] != row['shape']:
            problems.add(row['where'], 'shape %s, published %s' % (row['shape'], published[0]))

    # Gathering instances: the distinct (N, K, types) of the members, against both published
    # lists.
    derived_instances = OrderedDict()
    one_parameter = OrderedDict()
    for key in listed:
        row = by_key.get(key)
        if row is None or row['shape'] is None:
            continue
        instance = (len(row['parameters']), row['shape'], tuple(row['parameters']))
        target = one_parameter if instance[0] == 1 else derived_instances
        target.setdefault(instance, []).append(key)
    for name, published in (('CodegenGatherings.txt', gatherings),
                            ('CodegenBufferInstances.txt', buffers)):
        counted = Counter(instance for instance, _ in published)
        for instance, where in published:
            if counted[instance] > 1:
                problems.add(where, 'instance %s listed twice' % (instance,))
            expected = one_parameter if instance[0] == 1 else derived_instances
            if instance not in expected:
                problems.add(where, 'no member uses instance %s' % (instance,))
        for instance, keys in list(derived_instances.items()) + (
                list(one_parameter.items()) if name == 'CodegenGatherings.txt' else []):
            if instance not in counted:
                problems.add(name, 'instance %s of %s is not published' % (instance, keys[0]))

    # Size classes: the smallest class whose arities hold the member.
    class_of_arity = {}
    for index, (block, arities) in size_classes.items():
        for arity in arities:
            class_of_arity[arity] = index
    for key, row in by_key.items():
        arity = len(row['parameters'])
        if arity not in class_of_arity:
            problems.add(row['where'], 'no size class serves %d parameters' % arity)
        row['size_class'] = class_of_arity.get(arity, 0)
    derived_counts = Counter(row['size_class'] for row in by_key.values())
    for index, count in class_counts.items():
        if derived_counts[index] != count:
            problems.add('CodegenFamilies.txt', 'size class %d holds %d members, published %d' %
                         (index, derived_counts[index], count))

    # Family counts by result type and arity, with their random members.
    derived_families = Counter()
    derived_random = Counter()
    for row in by_key.values():
        family = (row['result'], len(row['parameters']))
        derived_families[family] += 1
        derived_random[family] += row['random']
    for family in set(derived_families) | set(families):
        count, random, where = families.get(family, (0, 0, 'CodegenFamilies.txt'))
        if (derived_families[family], derived_random[family]) != (count, random):
            problems.add(where, 'family %s %d: %d members (%d random), published %d (%d)' %
                         (family[0], family[1], derived_families[family],
                          derived_random[family], count, random))

    instances = list(derived_instances) + list(one_parameter)
    ordered = [by_key[key] for key in listed if key in by_key]
    return ordered, instances, size_classes


# ---------------------------------------------------------------------------------------------
# Emission


# C++ spelling of the member table's types.
CPP_TYPES = {'b': 'bool', 'i': 'std::int32_t', 'u': 'std::uint32_t', 'f': 'float',
             'f3': 'Vector3', 'i2': 'Int2', 'f2': 'Vector2'}


def cpp_string(text):
    return '"%s"' % text.replace('\\', '\\\\').replace('"', '\\"').replace('\n', '\\n')


def type_constant(code):
    return 'CodegenType%s' % {'b': 'Bool', 'i': 'Int', 'u': 'UnsignedInt', 'f': 'Float',
                              'f3': 'Float3', 'i2': 'Int2', 'f2': 'Float2'}[code]


def parameter_name(index, body):
    """Parameter index's name in a signature: unnamed when the body never reads it (a gathered
    value that the formula drops, such as the z of a vector whose angle in the plane is taken)."""
    name = 'p%d' % index
    return name if re.search(r'\b%s\b' % name, body) else '/* %s */' % name


def evaluator(row):
    """The evaluator struct of a member (the shape CodegenRegistration.h describes)."""
    ident = row['key']
    arity = len(row['parameters'])
    shape = row['shape'] if row['shape'] is not None else 'CodegenShapePerElementDraws'
    types = ''.join(', %s' % CPP_TYPES[code] for code in row['parameters'])
    lines = ['struct TEvaluatorCodeGen_%s {' % ident,
             '  static constexpr const char *Key = "%s";' % ident,
             '  using TResult = %s;' % CPP_TYPES[row['result']],
             '  using TGathering = TNAryEvaluatorHelperN<%s%s>;' % (shape, types),
             '  static constexpr bool Random = %s;' % ('true' if row['random'] else 'false'),
             '  static constexpr std::array<std::uint8_t, %d> Order = {%s};' % (
                 arity, ', '.join(str(entry) for entry in row['order']))]
    if row['single'] is not None:
        single = ''.join(', %s %s' % ('const Vector3 &' if code == 'f3' else CPP_TYPES[code],
                                      parameter_name(i, row['single']))
                         for i, code in enumerate(row['parameters']))
        lines.append('  static TResult Single([[maybe_unused]] TCodegenDraws &draws%s) {' % single)
        lines.append('    %s' % row['single'])
        lines.append('  }')
    if row['wide'] is not None:
        wide = ''.join(', TCodegenLanes<%s> %s' % (CPP_TYPES[code], parameter_name(i, row['wide']))
                       for i, code in enumerate(row['parameters']))
        lines.append('  static TCodegenWideResult<TResult> Wide([[maybe_unused]] TCodegenDraws '
                     '&draws%s) {' % wide)
        lines.append('    %s' % row['wide'])
        lines.append('  }')
    lines.append('};')
    return lines


def emit(rows, instances, out_dir):
    outputs = {}
    instance_index = {instance: index for index, instance in enumerate(instances)}
    registration_index = {row['key']: index for index, row in enumerate(rows)}
    banner = ('// Generated by evaluable/codegen/GenerateCodegenMembers.py from the member table; '
              'do not edit.')
    for group in range(1, GROUP_COUNT + 1):
        members = sorted((row for row in rows if row['group'] == group),
                         key=lambda row: registration_index[row['key']])
        lines = [banner, '#include "evaluable/codegen/CodegenMemberTable.h"', '',
                 '#include <array>', '#include <cmath>', '#include <cstdint>', '',
                 'namespace Qelvane::Evaluable {', '']
        for row in members:
            lines += evaluator(row) + ['']
        lines += ['namespace {', '']
        for row in members:
            if row['parameters']:
                lines.append('constexpr std::int32_t CodegenTypes_%s[] = {%s};' % (
                    row['key'], ', '.join(type_constant(code) for code in row['parameters'])))
        lines += ['', '} // namespace', '',
                  'extern const TCodegenMemberRecord CodegenRecordsGroup%02d[] = {' % group]
        for row in members:
            maker = 'CodegenMemberRecord' if row['single'] is not None else \
                'CodegenStructuralRecord'
            lines.append('    %s<TEvaluatorCodeGen_%s>(),' % (maker, row['key']))
        lines += ['};', '',
                  'extern const TCodegenMemberRow CodegenMembersGroup%02d[] = {' % group]
        for index, row in enumerate(members):
            ident = row['key']
            key_bytes = ', '.join('0x%s' % ident[i:i + 2] for i in range(0, 32, 2))
            arity = len(row['parameters'])
            shape = row['shape'] if row['shape'] is not None else 'TCodegenMemberRow::NoShape'
            gathering = (instance_index[(arity, row['shape'], tuple(row['parameters']))]
                         if row['shape'] is not None else 'TCodegenMemberRow::NoGathering')
            lines.append('    {{{%s}},' % key_bytes)
            lines.append('     "CodeGen%s",' % ident)
            lines.append('     %s, %d, %s, %s, %s, %s, %d, %s, %d, &CodegenRecordsGroup%02d[%d],'
                         % (type_constant(row['result']), arity,
                            'CodegenTypes_%s' % ident if arity else 'nullptr',
                            'TEvaluatorCodeGen_%s::Order.data()' % ident if arity else 'nullptr',
                            shape, 'true' if row['random'] else 'false', row['size_class'],
                            gathering, group, group, index))
            lines.append('     %s, %s, %s, %s},' % (
                cpp_string(row['tree_text']) if row['tree_text'] else 'nullptr',
                cpp_string('\n'.join(row['differs'])) if row['differs'] else 'nullptr',
                cpp_string(row['nodigest']) if row['nodigest'] else 'nullptr',
                cpp_string(row['keeptree']) if row['keeptree'] else 'nullptr'))
        lines += ['};', '', '} // namespace Qelvane::Evaluable', '']
        outputs['CodegenMembersGroup%02d.cpp' % group] = '\n'.join(lines)

    lines = [banner, '#include "evaluable/codegen/CodegenMemberTable.h"', '',
             '#include <array>', '',
             'namespace Qelvane::Evaluable {', '']
    for group in range(1, GROUP_COUNT + 1):
        lines.append('extern const TCodegenMemberRow CodegenMembersGroup%02d[];' % group)
    lines += ['', 'namespace {', '']
    for index, (arity, shape, types) in enumerate(instances):
        lines.append('constexpr std::int32_t CodegenGatheringTypes%d[] = {%s};' % (
            index, ', '.join(type_constant(code) for code in types)))
    lines += ['', 'constexpr TCodegenGatheringRow CodegenGatheringRows[] = {']
    for index, (arity, shape, types) in enumerate(instances):
        lines.append('    {%d, %d, CodegenGatheringTypes%d},' % (arity, shape, index))
    lines += ['};', '', 'const TCodegenMemberRow *const CodegenRegistrationOrder[] = {']
    position = {}
    for row in rows:
        group = row['group']
        position[group] = position.get(group, -1) + 1
        lines.append('    &CodegenMembersGroup%02d[%d],' % (group, position[group]))
    lines += ['};', '', '} // namespace', '',
              'std::span<const TCodegenMemberRow *const> GetCodegenMembers() {',
              '  return CodegenRegistrationOrder;', '}', '',
              'std::span<const TCodegenGatheringRow> GetCodegenGatherings() {',
              '  return CodegenGatheringRows;', '}', '',
              'void RegisterCodegenMemberTable(TEvaluableOverloadRegistry &registry) {',
              '  std::array<TCodegenMemberRecord, %d> records;' % len(rows),
              '  for (std::size_t i = 0; i < records.size(); ++i) {',
              '    const TCodegenMemberRow &row = *CodegenRegistrationOrder[i];',
              '    records[i] = *row.Record;',
              '    if (row.KeptTree != nullptr) {',
              '      records[i].Factory = &CreateCodegenMemberWithoutBody;',
              '    }', '  }',
              '  RegisterCodegenMembers(registry, records);', '}', '',
              'void RegisterCodeGenEvaluables() {',
              '  RegisterCodegenMemberTable(*TEvaluableOverloadRegistry::GetInstance());', '}', '',
              'TAbstractTypedEvaluable *CreateCodegenMemberWithoutBody(TAbstractTypedEvaluable *const *,',
              '                                                        std::uint32_t, TTypingFrame *) {',
              '  return nullptr;', '}', '',
              '} // namespace Qelvane::Evaluable', '']
    outputs['CodegenMemberTable.cpp'] = '\n'.join(lines)

    os.makedirs(out_dir, exist_ok=True)
    for name, text in outputs.items():
        target = os.path.join(out_dir, name)
        try:
            with open(target, encoding='utf-8') as f:
                if f.read() == text:
                    continue
        except OSError:
            pass
        with open(target + '.tmp', 'w', encoding='utf-8') as f:
            f.write(text)
        os.replace(target + '.tmp', target)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--data', required=True, help='folder of the member table and its data')
    parser.add_argument('--out', help='folder of the generated sources (none: check only)')
    arguments = parser.parse_args()
    problems = Problems()
    rows, instances, _ = derive(arguments.data, problems)
    if problems.items:
        sys.stderr.write('The generated expression member table disagrees with its published '
                         'data (%d problems):\n' % len(problems.items))
        for item in problems.items:
            sys.stderr.write('  %s\n' % item)
        return 1
    if arguments.out:
        emit(rows, instances, arguments.out)
    return 0


if __name__ == '__main__':
    sys.exit(main())
