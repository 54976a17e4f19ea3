received = []


def record(*arguments):
    received.append(arguments)
