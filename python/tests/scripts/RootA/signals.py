class Listener:
    def __init__(self, name, log):
        self.name = name
        self.log = log

    def hear(self, *arguments):
        self.log.append((self.name, arguments))

    def __hidden(self):
        pass
