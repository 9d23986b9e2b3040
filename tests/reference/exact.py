#!/usr/bin/env python3
"""High-precision reference for xtalcalc.

Given an answer script as a user types it (system, cell answers, choice,
indices), computes the exact value of what the program computes on the very
doubles it holds:

  * edges: the typed decimal rounded to the nearest double;
  * typed angles: the double (deg*3.141593)/180, each operation rounded;
  * implied angles: exact right angles (cubic, tetragonal, orthorhombic,
    hexagonal alpha/beta, monoclinic alpha/gamma), exactly 120 degrees for the
    hexagonal gamma;
  * cos/sin of a double angle taken exactly (mpmath);
  * d = 1/sqrt(h.G*.h); planar angle between reciprocal vectors, zonal angle
    between direct vectors, each as atan2(|cross|, dot) so that parallel
    triples give exactly 0 and opposite ones pi;
  * degrees = (180*x)/3.141592654.

The metric is used through its adjugate A = det(G)*G* (no division), with
det(G) = a^2 b^2 c^2 W and W = 4 sin s sin(s-alpha) sin(s-beta) sin(s-gamma)
(s the half-sum), an identity for the unit-edge squared volume
1 - cos^2 alpha - cos^2 beta - cos^2 gamma + 2 cos alpha cos beta cos gamma
that holds its digits in thin cells.  Every value is computed at increasing
precision until two successive precisions agree to 1e-30 relative.

CLI: python3 exact.py "7 5 6 7 90 90 0.001 1 1 2 3"
"""
import re
import sys

from mpmath import mp, mpf

DEG_IN = 3.141593          # typed degrees -> radians: (deg*3.141593)/180
DEG_OUT = 3.141592654      # radians -> printed degrees: (180*x)/3.141592654
RIGHT = 'right'            # an implied right angle, exact
HEX = 'hex120'             # the hexagonal gamma, exactly 120 degrees

CELL_ANSWERS = {
    '1': ('a',), '2': ('a', 'c'), '3': ('a', 'b', 'c'), '4': ('a', 'c'),
    '5': ('a', 'alpha'), '6': ('a', 'b', 'c', 'beta'),
    '7': ('a', 'b', 'c', 'alpha', 'beta', 'gamma'),
}
SYSTEM_NAMES = {'1': 'cubic', '2': 'tetragonal', '3': 'orthorhombic', '4': 'hexagonal',
                '5': 'rhombohedral', '6': 'monoclinic', '7': 'triclinic'}

_INT_RE = re.compile(r'([+-]?)(0[xX][0-9a-fA-F]+|0[0-7]*|[1-9][0-9]*)')


def c_int(tok):
    """An integer in the notation of C integer literals (010 is 8, 0x10 is 16)."""
    m = _INT_RE.fullmatch(tok)
    if not m:
        raise ValueError('not an integer literal: %r' % tok)
    sign, body = m.groups()
    if body[:2].lower() == '0x':
        v = int(body[2:], 16)
    elif body.startswith('0'):
        v = int(body, 8) if len(body) > 1 else 0
    else:
        v = int(body)
    return -v if sign == '-' else v


def radians(deg):
    """The double the program holds for a typed angle."""
    return (float(deg) * DEG_IN) / 180.0


class Case:
    """A parsed answer script: the doubles and integers the program holds."""

    def __init__(self, script):
        self.script = ' '.join(script.split())
        toks = self.script.split()
        if not toks or len(toks[0]) != 1 or toks[0] not in CELL_ANSWERS:
            raise ValueError('the first answer must be a system 1-7')
        self.system = toks[0]
        names = CELL_ANSWERS[self.system]
        if len(toks) < 1 + len(names) + 1:
            raise ValueError('too few answers')
        typed = dict(zip(names, toks[1:1 + len(names)]))
        self.typed = typed
        self.choice = c_int(toks[1 + len(names)])
        self.indices = [c_int(t) for t in toks[2 + len(names):]]
        want = {1: 3, 2: 6, 3: 6}.get(self.choice, 0)
        if self.system == '5' and self.choice in (2, 3):
            want = 0  # the program asks for no indices
        if len(self.indices) != want:
            raise ValueError('choice %d wants %d indices, got %d' % (self.choice, want, len(self.indices)))
        for i in self.indices:
            if not -32768 <= i <= 32767:
                raise ValueError('index %d beyond 16 bits' % i)
        s = self.system
        a = float(typed['a'])
        self.a = a
        self.b = float(typed['b']) if 'b' in typed else a
        self.c = float(typed['c']) if 'c' in typed else a
        if s in '123':
            self.alpha = self.beta = self.gamma = RIGHT
        elif s == '4':
            self.alpha = self.beta = RIGHT
            self.gamma = HEX
        elif s == '5':
            self.alpha = self.beta = self.gamma = radians(typed['alpha'])
        elif s == '6':
            self.alpha = self.gamma = RIGHT
            self.beta = radians(typed['beta'])
        else:
            self.alpha = radians(typed['alpha'])
            self.beta = radians(typed['beta'])
            self.gamma = radians(typed['gamma'])
        # What the dialogue accepts as typed: positive finite edges, angles
        # strictly between 0 and 180 degrees (rhombohedral below 120).
        self.input_problem = None
        for n in ('a', 'b', 'c'):
            if n in typed:
                v = float(typed[n])
                if not (v > 0 and v < float('inf')):
                    self.input_problem = 'edge %s = %s not positive and finite' % (n, typed[n])
        widest = 120.0 if s == '5' else 180.0
        for n in ('alpha', 'beta', 'gamma'):
            if n in typed:
                v = float(typed[n])
                if not (0 < v < widest):
                    self.input_problem = 'angle %s = %s degrees not in (0, %g)' % (n, typed[n], widest)


def _trig(ang):
    """cos and sin^2 of an angle, exactly for the implied ones."""
    if ang is RIGHT:
        return mpf(0), mpf(1)
    if ang is HEX:
        return mpf(-0.5), mpf(3) / 4
    x = mpf(ang)
    return mp.cos(x), mp.sin(x) ** 2


def _unit_volume2(case):
    """W, the squared volume of the cell with unit edges."""
    s = case.system
    if s in '123':
        return mpf(1)
    if s == '4':
        return mpf(3) / 4
    if s == '6':
        return mp.sin(mpf(case.beta)) ** 2
    al, be, ga = mpf(case.alpha), mpf(case.beta), mpf(case.gamma)
    h = (al + be + ga) / 2
    return 4 * mp.sin(h) * mp.sin(h - al) * mp.sin(h - be) * mp.sin(h - ga)


def _quad(M, x, y):
    """x.M.y for a symmetric 3x3 M given as (m11, m22, m33, m12, m13, m23)."""
    m11, m22, m33, m12, m13, m23 = M
    return (m11 * (x[0] * y[0]) + m22 * (x[1] * y[1]) + m33 * (x[2] * y[2])
            + m12 * (x[0] * y[1] + x[1] * y[0]) + m13 * (x[0] * y[2] + x[2] * y[0])
            + m23 * (x[1] * y[2] + x[2] * y[1]))


def _cross(x, y):
    return (x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0])


def _metrics(case):
    a, b, c = mpf(case.a), mpf(case.b), mpf(case.c)
    ca, sa2 = _trig(case.alpha)
    cb, sb2 = _trig(case.beta)
    cg, sg2 = _trig(case.gamma)
    G = (a * a, b * b, c * c, a * b * cg, a * c * cb, b * c * ca)
    A = (b * b * c * c * sa2, a * a * c * c * sb2, a * a * b * b * sg2,
         a * b * c * c * (ca * cb - cg), a * b * b * c * (cg * ca - cb), a * a * b * c * (cb * cg - ca))
    W = _unit_volume2(case)
    return G, A, W, a * b * c


def _values(case):
    """The result(s) at the current precision: a tuple of mpf."""
    G, A, W, abc = _metrics(case)
    V = abc * mp.sqrt(W)
    idx = case.indices
    if case.choice == 1:
        return (V / mp.sqrt(_quad(A, idx, idx)),)
    t1, t2 = idx[:3], idx[3:]
    n = _cross(t1, t2)
    if case.choice == 2:
        x = mp.atan2(V * mp.sqrt(_quad(G, n, n)), _quad(A, t1, t2))
    else:
        x = mp.atan2(mp.sqrt(_quad(A, n, n)), _quad(G, t1, t2))
    return (x, (180 * x) / mpf(DEG_OUT))


def _agree(u, v, rel):
    if u == v:
        return True
    return abs(u - v) <= rel * max(abs(u), abs(v))


def stable(f, *args, rel=mpf('1e-30'), extra=0):
    """f(*args) (a tuple of mpf) at rising precision until two agree.

    extra: digits added to every precision, for what no rise can reveal: the
    cosine of an angle x near 0 or pi differs from +-1 by x^2/2, and a squared
    length of a needle can be of the order of x^4, so that below that
    precision the cancellation is the same at every step."""
    prev = None
    for dps in (45, 90, 180, 360, 720, 1440, 2880):
        with mp.workdps(dps + extra):
            cur = f(*args)
            if prev is not None and all(_agree(u, v, rel) for u, v in zip(prev, cur)):
                return cur
        prev = cur
    raise ArithmeticError('no agreement up to 2880 digits for %r' % (args,))


def _lost_digits(case):
    """The digits that a needle's squared lengths can lose, four for each
    decade of the smallest typed angle x or pi - x."""
    with mp.workdps(60):
        near = [min(abs(mpf(x)), abs(mp.pi - mpf(x))) for x in (case.alpha, case.beta, case.gamma)
                if x not in (RIGHT, HEX)]
        return int(mp.ceil(4 * max([mpf(0)] + [-mp.log10(x) for x in near if x > 0])))


def _cell_info(case):
    W = stable(lambda c: (_unit_volume2(c),), case)[0]
    info = {'W': W}
    if case.system in '57':
        with mp.workdps(60):
            # Margins on the effective angles acos(cos x) (x itself unless x > pi).
            eff = []
            for x in (case.alpha, case.beta, case.gamma):
                x = mpf(x)
                eff.append(2 * mp.pi - x if x > mp.pi else x)
            h = sum(eff) / 2
            info['margins_deg'] = tuple((m * 180 / mp.pi) for m in (h - eff[0], h - eff[1], h - eff[2], mp.pi - h))
            info['beyond_pi'] = any(mpf(x) > mp.pi for x in (case.alpha, case.beta, case.gamma))
    elif case.system == '6':
        with mp.workdps(60):
            x = mpf(case.beta)
            info['beyond_pi'] = x > mp.pi
            info['beta_from_0_180_deg'] = (min(x, abs(mp.pi - x)) * 180 / mp.pi)
    return info


def compute(script):
    """Everything about a script: a dict.

    'values' is None when the program can have no value (no cell, zero
    triple, rhombohedral angle, choice not 1-3, an input it must refuse), with
    'reason' saying why; otherwise (d,) for choice 1, (radians, degrees) for
    choices 2 and 3.
    """
    case = script if isinstance(script, Case) else Case(script)
    out = {'case': case, 'values': None, 'reason': None}
    edges_ok = all(0 < x < float('inf') for x in (case.a, case.b, case.c))
    if edges_ok:
        info = _cell_info(case)
        out.update(info)
        out['exists'] = info['W'] > 0
    else:
        out['exists'] = False
    idx = case.indices
    if case.input_problem:
        out['reason'] = 'input the program refuses: ' + case.input_problem
    elif not out['exists']:
        out['reason'] = 'the angles admit no cell'
    elif case.choice not in (1, 2, 3):
        out['reason'] = 'choice not 1-3'
    elif case.system == '5' and case.choice != 1:
        out['reason'] = 'no angle calculations for the rhombohedral system'
    elif idx[:3] == [0, 0, 0] or (case.choice != 1 and idx[3:] == [0, 0, 0]):
        out['reason'] = 'index triple 0 0 0'
    else:
        out['values'] = stable(_values, case, extra=_lost_digits(case))
    return out


def fmt(x, digits=20):
    if x is None:
        return 'none'
    if isinstance(x, bool):
        return str(x)
    return mp.nstr(x, digits, min_fixed=-4, max_fixed=8) if x != 0 else '0'


def describe(r):
    c = r['case']
    lines = ['script: %s' % c.script,
             'system: %s %s, choice %d, indices %s' % (c.system, SYSTEM_NAMES[c.system], c.choice, c.indices)]
    ang = lambda x: x if isinstance(x, str) else repr(x)
    lines.append('cell doubles: a=%r b=%r c=%r alpha=%s beta=%s gamma=%s'
                 % (c.a, c.b, c.c, ang(c.alpha), ang(c.beta), ang(c.gamma)))
    if 'W' in r:
        lines.append('unit-edge V^2 (W): %s' % fmt(r['W']))
    if 'margins_deg' in r:
        lines.append('margins s-alpha, s-beta, s-gamma, 180-s (deg): %s'
                     % ', '.join(fmt(m, 10) for m in r['margins_deg']))
    if 'beta_from_0_180_deg' in r:
        lines.append('beta from 0 or 180 (deg): %s' % fmt(r['beta_from_0_180_deg'], 10))
    if r.get('beyond_pi'):
        lines.append('note: an angle double exceeds pi; the formulas see it as 2pi - x')
    lines.append('cell exists: %s' % r['exists'])
    if r['values'] is None:
        lines.append('value: none (%s)' % r['reason'])
    elif c.choice == 1:
        lines.append('d = %s Angstrom' % fmt(r['values'][0]))
    else:
        lines.append('angle = %s rad = %s degrees' % (fmt(r['values'][0]), fmt(r['values'][1])))
    return '\n'.join(lines)


def main(argv):
    args = argv[1:]
    values_only = bool(args) and args[0] in ('-v', '--values')
    if values_only:
        args = args[1:]
    if not args or args[0] in ('-h', '--help'):
        print('usage: exact.py [--values] "answers ..." ["answers ..."]...\n'
              '  --values: one line a script, the value(s) to 20 digits or "none (why)"')
        return 2
    for s in args:
        r = compute(s)
        if values_only:
            v = r['values']
            print(' '.join(fmt(x) for x in v) if v is not None else 'none (%s)' % r['reason'])
        else:
            print(describe(r))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
