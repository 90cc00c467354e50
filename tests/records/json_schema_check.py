"""Holds JSON Lines reports against the schema the man page documents.

Usage: json_schema_check.py MANPAGE REPORT...

The man page gives each object's fields after a comment line '.\\" JSON: KIND' as
'.BR field " (type)"' or '.BR field " (type; only ...)"'; a field with "only" may be absent.
Prints "valid" when every line of every report holds to it, else what does not.
"""

import json
import re
import sys

FIELD = re.compile(r'^\.BR (\w+) " \(([^;)]+)(;[^)]*)?\)"$')
TYPES = {
    'string': lambda v: isinstance(v, str),
    'integer': lambda v: isinstance(v, int) and not isinstance(v, bool),
    'boolean': lambda v: isinstance(v, bool),
    'string or null': lambda v: v is None or isinstance(v, str),
    'array of strings': lambda v: isinstance(v, list) and all(isinstance(x, str) for x in v),
    'object or null': lambda v: v is None or isinstance(v, dict),
    'object of integers': lambda v: isinstance(v, dict)
    and all(isinstance(x, int) and not isinstance(x, bool) for x in v.values()),
}
PATHS = ('config_file', 'user_file', 'today_bir', 'error_log')
RULE_IDS = ('unused_slot unfit_profile excluded_profile inactive no_name name_too_long '
            'no_usable_town no_birthday no_alias').split()


def read_schema(manpage):
    schema, kind = {}, None
    for line in open(manpage, encoding='utf-8'):
        line = line.rstrip('\n')
        if line.startswith('.\\" JSON: '):
            kind = line[len('.\\" JSON: '):]
            schema.setdefault(kind, {})
            continue
        m = FIELD.match(line)
        if kind and kind != 'end' and m:
            assert m.group(2) in TYPES, line
            schema[kind][m.group(1)] = (m.group(2), m.group(3) is not None)
    return schema


def problems_of(obj, schema):
    kind = obj.get('type')
    if kind == 'summary' and 'layout' not in obj:
        kind = 'ending'
    fields = schema.get(kind)
    if fields is None:
        return ['no such type']
    found = []
    for name, value in obj.items():
        if name.endswith('_hex') and kind == 'summary' and name[:-4].removesuffix('_host') in PATHS:
            if not (isinstance(value, str) and re.fullmatch(r'(?:[0-9a-f]{2})+', value)):
                found.append('%s is not hex' % name)
            elif isinstance(obj.get(name[:-4]), str):
                pass
            else:
                found.append('%s without its path' % name)
            continue
        if name not in fields:
            found.append('%s is not in the schema' % name)
        elif not TYPES[fields[name][0]](value):
            found.append('%s is not %s: %r' % (name, fields[name][0], value))
    for name, (_, optional) in fields.items():
        if not optional and name not in obj:
            found.append('%s is missing' % name)
    if kind == 'slot':
        if ('line' in obj) != obj.get('listed'):
            found.append('line and listed disagree')
    if kind in ('slot', 'hole') and not obj.get('listed') and obj.get('rule_id') not in RULE_IDS:
        found.append('rule_id %r' % obj.get('rule_id'))
    if kind == 'hole' and not 1 <= obj.get('first', 0) <= obj.get('last', 0):
        found.append('first and last %r %r' % (obj.get('first'), obj.get('last')))
    if kind == 'summary' and sorted(obj['left_out_by']) != sorted(RULE_IDS):
        found.append('left_out_by keys %r' % sorted(obj['left_out_by']))
    if kind == 'summary' and obj['diff'] is not None:
        diff = obj['diff']
        counts = [diff.get(name) for name in ('removed', 'added', 'unchanged')]
        if sorted(diff) != ['added', 'note', 'removed', 'unchanged'] or not (
                (diff['note'] is None and all(isinstance(c, int) for c in counts))
                or (isinstance(diff['note'], str) and counts == [None] * 3)):
            found.append('diff %r' % diff)
    if kind in ('summary', 'ending') and obj.get('schema') != 1:
        found.append('schema %r' % obj.get('schema'))
    return found


def main():
    schema = read_schema(sys.argv[1])
    assert set(schema) >= {'slot', 'hole', 'summary', 'change', 'ending'}, schema.keys()
    failed = False
    for report in sys.argv[2:]:
        data = open(report, 'rb').read()
        lines = data.split(b'\n')
        if lines[-1] != b'' or len(lines) < 2:
            print('%s: not whole lines' % report)
            failed = True
            continue
        for number, raw in enumerate(lines[:-1], 1):
            try:
                obj = json.loads(raw.decode('utf-8'))
            except (UnicodeDecodeError, ValueError) as error:
                print('%s:%d: %s' % (report, number, error))
                failed = True
                continue
            if any(0x80 <= ord(c) <= 0x9f or ord(c) < 0x20 for c in raw.decode('utf-8')):
                print('%s:%d: a control character unescaped' % (report, number))
                failed = True
            for problem in problems_of(obj, schema):
                print('%s:%d: %s' % (report, number, problem))
                failed = True
        if json.loads(lines[-2]).get('type') != 'summary':
            print('%s: the summary is not last' % report)
            failed = True
    if not failed:
        print('valid')


main()
