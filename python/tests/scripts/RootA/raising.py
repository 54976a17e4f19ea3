started = True
raise RuntimeError("the body fails")
