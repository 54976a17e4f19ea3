def g():
    return 1 / 0


def f():
    return g()


def three():
    return f()
