// What the browser tests compare the page's canvas with.

// The share of the canvas's pixels (as the browser shows it) that differ from the PNG `png` by more
// than `tolerance` in a channel.
export async function differingShare(page, png, tolerance) {
  const shown = await page.locator('#canvas').screenshot();
  return page.evaluate(async ({ shown, png, tolerance }) => {
    const decode = async (b64) => createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
    const expected = await decode(png);
    const read = (image) => {
      const c = new OffscreenCanvas(expected.width, expected.height);
      const g = c.getContext('2d');
      g.drawImage(image, 0, 0, expected.width, expected.height);
      return g.getImageData(0, 0, expected.width, expected.height).data;
    };
    const a = read(await decode(shown));
    const b = read(expected);
    let differing = 0;
    for (let i = 0; i < a.length; i += 4) {
      if (Math.abs(a[i] - b[i]) > tolerance || Math.abs(a[i + 1] - b[i + 1]) > tolerance ||
          Math.abs(a[i + 2] - b[i + 2]) > tolerance) differing++;
    }
    return differing / (a.length / 4);
  }, { shown: shown.toString('base64'), png: png.toString('base64'), tolerance });
}
