finished = []


def Recv_ItemFinished(item, side):
    finished.append((item, side))
