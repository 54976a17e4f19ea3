found = True
