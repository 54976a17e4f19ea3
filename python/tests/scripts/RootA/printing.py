print("nothing shows", 1, 2.5)
printed = True
