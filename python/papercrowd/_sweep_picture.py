"""A picture of a sweep's table: each cell's outcome (not finite, bounded, settled) over two
numeric axes, a panel per value of a third."""
import numpy as np


def cell_state(table):
    """Per row: 0 unbounded (not finite), 1 bounded, 2 settled."""
    return np.where(~table["finite"], 0, np.where(table["settled"], 2, 1))


def draw_table(path, table, x_axis, y_axis, panel_axis=None, boundary=None, step_line=False):
    """A picture of the outcome over two numeric axes, one panel per value of panel_axis; where
    given, boundary(panel_value) is (x values, y values) of a line drawn over each panel, as
    steps between the y values' cell edges with step_line."""
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.colors import ListedColormap

    panels = [None] if panel_axis is None else list(dict.fromkeys(table[panel_axis]))
    columns = min(len(panels), 2)
    rows = (len(panels) + columns - 1) // columns
    figure, axes = plt.subplots(rows, columns, figsize=(5 * columns, 4.2 * rows), squeeze=False)
    colours = ListedColormap(["#d62728", "#f2c14e", "#2ca02c"])
    for panel, axis in zip(panels, axes.flat):
        part = table if panel is None else table[table[panel_axis] == panel]
        xs = sorted(set(part[x_axis]))
        ys = sorted(set(part[y_axis]))
        image = np.full((len(ys), len(xs)), np.nan)
        for x, y, state in zip(part[x_axis], part[y_axis], cell_state(part)):
            image[ys.index(y), xs.index(x)] = state
        axis.pcolormesh(_edges(xs), _edges(ys), image, cmap=colours, vmin=0, vmax=2,
                        shading="flat")
        if boundary is not None:
            bx, by = boundary(panel)
            if step_line:
                edges = _edges(by)
                bx, by = np.repeat(bx, 2), np.ravel(np.column_stack([edges[:-1], edges[1:]]))
            axis.plot(bx, by, "k-", linewidth=2)
            axis.set_xlim(_edges(xs)[0], _edges(xs)[-1])
            axis.set_ylim(_edges(ys)[0], _edges(ys)[-1])
        axis.set_xlabel(x_axis)
        axis.set_ylabel(y_axis)
        axis.set_title("" if panel is None else f"{panel_axis} = {panel}")
    for axis in list(axes.flat)[len(panels):]:
        axis.axis("off")
    handles = [plt.Rectangle((0, 0), 1, 1, color=colours(i)) for i in range(3)]
    labels = ["not finite", "bounded", "settled"]
    if boundary is not None:
        handles.append(plt.Line2D([], [], color="k", linewidth=2))
        labels.append("largest stable step of the modes")
    figure.legend(handles, labels, loc="lower center", ncol=len(labels))
    figure.tight_layout(rect=(0, 0.06, 1, 1))
    figure.savefig(path, dpi=80)
    plt.close(figure)


def _edges(values):
    """Cell edges around sorted centres, for a picture of the cells."""
    values = np.asarray(values, dtype=float)
    if len(values) == 1:
        return np.array([values[0] - 0.5, values[0] + 0.5])
    middles = (values[1:] + values[:-1]) / 2
    return np.concatenate([[2 * values[0] - middles[0]], middles, [2 * values[-1] - middles[-1]]])
